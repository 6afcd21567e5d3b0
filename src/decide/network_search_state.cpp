// SPDX-License-Identifier: Apache-2.0
// The network as it stands: its names grouped into configurations, their
// calls and traffic, and the moves of a plan.
#include "decide/network_search_state.h"

#include <algorithm>
#include <unordered_map>

namespace tfo {

// Gives equal configurations one place in the table and keeps for each its names, summed calls and
// kinds column as names move. The constructor interns the distinct configurations in sorted order,
// then joins each name to its own; the holders it ends with are kept as the origins. A search
// takes its starting points from searchFroms, has prepare find their candidates, kinds and own
// steps, and applies a choice with move. Table places, kinds columns and name numbers are three
// separate numberings, and place_ leads from the first to the second.
Network::Network(const std::vector<InventoryEntry>& entries,
                 const std::vector<TrafficEntry>* traffic, const NetworkOptions& options,
                 Workers& workers)
    : entries_(entries), traffic_(traffic), options_(options), workers_(workers) {
  for (const InventoryEntry& e : entries) total_ += e.calls;
  if (traffic != nullptr) readTraffic(*traffic);
  // With no traffic and no calls the divisor is 1, not 0.
  denominator_ = traffic != nullptr || total_ == 0 ? 1 : total_;
  // Each distinct configuration by its first name, then in the table in the report's order.
  std::unordered_map<OrderKey, std::size_t, OrderKeyHash> given;
  std::vector<std::size_t> firsts;  // each one's first name, then its place
  std::vector<std::size_t> distinct(entries.size());
  for (std::size_t name = 0; name < entries.size(); ++name) {
    const auto [at, added] =
        given.emplace(orderOf({entries[name].side, entries[name].form}), firsts.size());
    if (added) firsts.push_back(name);
    distinct[name] = at->second;
  }
  // Names holding B, A, B give firsts {0, 1} and distinct {0, 1, 0}; sorting makes order {1, 0},
  // so A is interned before B.
  std::vector<std::size_t> order(firsts.size());
  for (std::size_t d = 0; d < order.size(); ++d) order[d] = d;
  const auto key = [&](std::size_t d) {
    return orderOf({entries[firsts[d]].side, entries[firsts[d]].form});
  };
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  std::vector<std::size_t> place(firsts.size());
  for (const std::size_t d : order)
    place[d] = intern({entries[firsts[d]].side, entries[firsts[d]].form});
  holder_.reserve(entries.size());
  for (std::size_t name = 0; name < entries.size(); ++name) {
    // Columns are handed out as names join, so they follow the first names' order, not the
    // table's: with B, A, B, B gets column 0.
    const std::size_t c = place[distinct[name]];
    holder_.push_back(c);
    join(name, c);
  }
  origin_ = holder_;
  reported_ = current_.size();
}

void Network::readTraffic(const std::vector<TrafficEntry>& traffic) {
  // Drops the sum of the entries' calls, as with traffic the total is that of its lines.
  total_ = 0;
  out_.resize(entries_.size());
  in_.resize(entries_.size());
  self_.assign(entries_.size(), 0);
  nameTraffic_.assign(entries_.size(), 0);
  for (const TrafficEntry& t : traffic) {
    total_ += t.calls;
    nameTraffic_[t.local] += t.calls;
    // A line from name 2 to name 5 with 30 calls adds 30 to both names but only once to the total;
    // a name's line with itself counts once for it.
    if (t.distant != t.local) nameTraffic_[t.distant] += t.calls;
    if (t.local == t.distant) {
      self_[t.local] += t.calls;
    } else {
      out_[t.local].push_back({t.distant, t.calls});
      in_[t.distant].push_back({t.local, t.calls});
    }
  }
}

std::size_t Network::intern(const Config& c) {
  const std::size_t place = table_.intern(c);
  fitTable();
  return place;
}

// Must follow whatever may add to the table, before a new place is used as an index. Values
// already held stay as they are.
void Network::fitTable() {
  const std::size_t count = table_.size();
  names_.resize(count);
  weight_.resize(count, 0);
  calling_.resize(count, 0);
  place_.resize(count, npos);
  searched_.resize(count, 0);
  candidate_.resize(count, 0);
  kinds_.fit(count);
}

// A configuration keeps its column after its last name leaves, so columns never shift. The names
// stay in ascending order; holder_ is left to the caller.
void Network::join(std::size_t name, std::size_t c) {
  if (place_[c] == npos) {
    place_[c] = current_.size();
    current_.push_back(c);
  }
  auto& names = names_[c];
  names.insert(std::upper_bound(names.begin(), names.end(), name), name);
  weight_[c] += entries_[name].calls;
  calling_[c] += entries_[name].calls > 0 ? 1 : 0;
}

void Network::takeKinds(const std::vector<Verdict>& verdicts) {
  kinds_.take(verdicts, current_, weight_, workers_);
}

// A name moved from 1 to 3 gives {3, 1, name}, while 1 is still listed if another of its own names
// remains. Names that came from elsewhere don't make a configuration a start of the first sort,
// and a name moved back counts as unmoved.
std::vector<SearchFrom> Network::searchFroms() const {
  std::vector<SearchFrom> from;
  for (const std::size_t c : current_) {
    const auto atOrigin = [&](std::size_t name) { return origin_[name] == c; };
    if (std::any_of(names_[c].begin(), names_[c].end(), atOrigin)) from.push_back({c, c, npos});
  }
  for (std::size_t name = 0; name < holder_.size(); ++name)
    if (holder_[name] != origin_[name]) from.push_back({holder_[name], origin_[name], name});
  return from;
}

void Network::prepare(const std::vector<SearchFrom>& from, const Progress& progress) {
  std::vector<std::size_t> origins;
  for (const SearchFrom& at : from) origins.push_back(at.origin);
  // Finding candidates can lengthen the table, hence the refit before candidate_ is indexed.
  table_.findCandidates(origins, workers_);
  fitTable();
  // The origins are the same from search to search (every configuration the
  // inventory gives): their candidates are marked once.
  for (const SearchFrom& at : from) {
    if (searched_[at.origin] != 0) continue;
    searched_[at.origin] = 1;
    for (const std::size_t c : table_.candidates(at.origin)) candidate_[c] = 1;
  }
  std::vector<std::size_t> wanted;
  // Configurations emptied by moves are left out unless they are candidates.
  for (std::size_t c = 0; c < table_.size(); ++c)
    if (candidate_[c] != 0 || (place_[c] != npos && !names_[c].empty())) wanted.push_back(c);
  kinds_.extend(wanted, table_, current_, weight_, workers_, progress);
  findOwnSteps(from);
}

void Network::findOwnSteps(const std::vector<SearchFrom>& from) {
  std::vector<std::pair<std::pair<std::size_t, std::size_t>, std::vector<OwnSteps>*>> missing;
  for (const SearchFrom& at : from) {
    // Map nodes stay put as others are inserted, so the pointers collected here hold; a pair of
    // places already known is not worked out again.
    const auto [place, added] = ownSteps_.try_emplace({at.from, at.origin});
    if (added) missing.emplace_back(place->first, &place->second);
  }
  onThreads(workers_, missing.size(), [&](std::size_t i, unsigned) {
    const auto [from, origin] = missing[i].first;
    // The column of the configuration being left: the step compares its kinds against itself with
    // each candidate's kinds against it.
    const std::size_t x = place_[from];
    std::vector<OwnSteps> steps;  // filled apart from the map, whose nodes threads share
    steps.reserve(table_.candidates(origin).size());
    for (const std::size_t to : table_.candidates(origin)) {
      const Step own = pairStepFrom(pairKindsAt(kinds_.pairKinds(from), x),
                                    pairKindsAt(kinds_.pairKinds(to), x));
      steps.push_back({own, stepFrom(kinds_.self(from), kinds_.self(to))});
    }
    *missing[i].second = std::move(steps);
  });
}

// Takes in emptied configurations too, as they still have columns; the empty progress reports
// nothing.
void Network::prepareColumns() { kinds_.extend(current_, table_, current_, weight_, workers_, {}); }

// Returns a list of its own, which matters because move erases from names_ as it goes through the
// names.
std::vector<std::size_t> Network::moversFrom(const SearchFrom& at) const {
  if (at.changedName != npos) return {at.changedName};
  std::vector<std::size_t> movers;
  for (const std::size_t name : names_[at.from])
    if (origin_[name] == at.origin) movers.push_back(name);
  return movers;
}

void Network::move(const std::vector<std::size_t>& names, std::size_t to) {
  std::vector<std::pair<std::size_t, std::int64_t>> changed;  // each column's calls moved
  // Sums the changes by column, so names with 10 and 20 calls leaving column 0 for column 2 cost
  // two updates, -30 and +30, instead of four.
  const auto reweigh = [&](std::size_t c, std::int64_t delta) {
    const auto at = std::find_if(changed.begin(), changed.end(),
                                 [&](const auto& column) { return column.first == place_[c]; });
    if (at == changed.end()) {
      changed.emplace_back(place_[c], delta);
    } else {
      at->second += delta;
    }
  };
  for (const std::size_t name : names) {
    const std::size_t from = holder_[name];
    std::erase(names_[from], name);
    weight_[from] -= entries_[name].calls;
    calling_[from] -= entries_[name].calls > 0 ? 1 : 0;
    reweigh(from, -entries_[name].calls);
    holder_[name] = to;
    // Comes before the reweighing, since a configuration new to the network gets its column here.
    join(name, to);
    reweigh(to, entries_[name].calls);
  }
  // A name moved to where it already is cancels out to 0 and leaves the kinds untouched.
  for (const auto& [column, delta] : changed)
    if (delta != 0) kinds_.reweigh(column, delta);
}

}  // namespace tfo
