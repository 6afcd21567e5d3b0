// SPDX-License-Identifier: Apache-2.0
// The network's analysis: its names grouped into distinct configurations,
// each ordered pair decided once, and the search for the best changes. A
// change's gain comes from the kinds of the configuration it leaves and the
// one it takes against every configuration of the network (and against
// itself), weighted by the calls of the names on the other side, so a
// candidate costs one pass over the distinct configurations however many
// names there are.
#include "decide/network_search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <thread>
#include <tuple>

#include "decide/side_candidates.h"
#include "decide/tfo_decision.h"

namespace tfo {

namespace {

// A configuration a name holds or may take.
struct Config {
  PairSide side;
  SideForm form;
};

std::size_t typePlace(CodecType type) {
  return static_cast<std::size_t>(std::find(codecTypes.begin(), codecTypes.end(), type) -
                                  codecTypes.begin());
}

// The report's order, which is also what tells two configurations apart.
auto orderOf(const Config& c) {
  return std::tuple(typePlace(c.side.type), c.form.preferred ? 0 : 1,
                    c.form.preferred ? c.form.number : 0, 0xFF - c.side.acs, 0xFF - c.side.scs,
                    c.side.macs, c.side.om);
}
using OrderKey = decltype(orderOf(Config{}));

Verdict verdictOf(const PairSide& local, const PairSide& distant) {
  TfoConfig pair{};
  setSide(&pair, Side::local, local);
  setSide(&pair, Side::distant, distant);
  QuietNotes notes;  // a side the input gives never reaches a point or a failure
  return decideTfo(notes, &pair);
}

std::uint8_t kindOf(const PairSide& local, const PairSide& distant) {
  return static_cast<std::uint8_t>(verdictKind(verdictOf(local, distant)));
}

// Calls as the report gives them: to a millionth, so that sums made in
// other orders give the same figures.
double roundCalls(double calls) { return std::round(calls * 1e6) / 1e6; }

// From one kind to another: 1 better, -1 worse, 0 the same.
int moved(std::uint8_t from, std::uint8_t to) { return from > to ? 1 : from < to ? -1 : 0; }

// A change found, in ranking order: smaller is better.
struct Ranked {
  double calls;
  long pairs;
  int changes;
  std::uint8_t removed, notAdded;
  std::size_t candidate, name;
  std::size_t from, to;  // the configurations, by their places in the table
  auto key() const {
    return std::tuple(-calls, -pairs, changes, removed, notAdded, candidate, name);
  }
  bool operator<(const Ranked& other) const { return key() < other.key(); }
};

// The best changes, at most limit, best first.
class Best {
 public:
  explicit Best(std::size_t limit) : limit_(limit) {}
  void offer(const Ranked& r) {
    if (limit_ == 0 || (kept_.size() == limit_ && !(r < kept_.back()))) return;
    kept_.insert(std::upper_bound(kept_.begin(), kept_.end(), r), r);
    if (kept_.size() > limit_) kept_.pop_back();
  }
  void merge(const Best& other) {
    for (const Ranked& r : other.kept_) offer(r);
  }
  const std::vector<Ranked>& kept() const { return kept_; }

 private:
  std::size_t limit_;
  std::vector<Ranked> kept_;
};

// Runs work(i) for i below count on the jobs' threads, each a share.
template <class Work>
void onThreads(unsigned jobs, std::size_t count, Work work) {
  if (jobs <= 1 || count < 2) {
    for (std::size_t i = 0; i < count; ++i) work(i, 0u);
    return;
  }
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < jobs; ++t)
    threads.emplace_back([&, t] {
      for (std::size_t i = t; i < count; i += jobs) work(i, t);
    });
  for (std::thread& thread : threads) thread.join();
}

// The network as it stands during the search: which configuration each
// name holds, and each configuration's names and calls; and every kind the
// search has needed, kept.
class Network {
 public:
  Network(const std::vector<InventoryEntry>& entries, const std::vector<TrafficEntry>* traffic,
          const NetworkOptions& options)
      : entries_(entries), traffic_(traffic), options_(options) {
    for (const InventoryEntry& e : entries) total_ += e.calls;
    if (traffic != nullptr) {
      total_ = 0;
      out_.resize(entries.size());
      in_.resize(entries.size());
      self_.assign(entries.size(), 0);
      for (const TrafficEntry& t : *traffic) {
        total_ += t.calls;
        if (t.local == t.distant) {
          self_[t.local] += t.calls;
        } else {
          out_[t.local].push_back({t.distant, t.calls});
          in_[t.distant].push_back({t.local, t.calls});
        }
      }
    }
    // Each distinct configuration by its first name, then in the table in the report's order.
    std::map<OrderKey, std::size_t> given;
    for (std::size_t name = 0; name < entries.size(); ++name)
      given.emplace(orderOf({entries[name].side, entries[name].form}), name);
    for (auto& [key, place] : given) place = intern({entries[place].side, entries[place].form});
    for (std::size_t name = 0; name < entries.size(); ++name) {
      const std::size_t c = given.at(orderOf({entries[name].side, entries[name].form}));
      holder_.push_back(c);
      join(name, c);
    }
    reported_ = current_.size();
  }

  std::size_t reported() const { return reported_; }  // the configurations as given
  const Config& config(std::size_t c) const { return table_[c]; }
  const std::vector<std::size_t>& namesOf(std::size_t c) const { return names_[c]; }
  double callsOf(std::size_t c) const { return calls_[c]; }
  double total() const { return total_; }
  std::size_t holder(std::size_t name) const { return holder_[name]; }

  // The network's calls of each kind.
  std::array<double, verdictKindCount> callsOfKinds() {
    std::array<double, verdictKindCount> calls{};
    ensureKinds(current_, false);
    const auto kind = [this](std::size_t local, std::size_t distant) {
      return asLocal_[local][place_[distant]];
    };
    if (traffic_ != nullptr) {
      for (const TrafficEntry& t : *traffic_)
        calls[kind(holder_[t.local], holder_[t.distant])] += t.calls;
    } else if (total_ > 0) {
      for (const std::size_t l : current_)
        for (const std::size_t d : current_) calls[kind(l, d)] += calls_[l] * calls_[d] / total_;
    }
    for (double& c : calls) c = roundCalls(c);
    return calls;
  }

  // The best changes of one name's configuration in the network as it stands.
  std::vector<Ranked> bestChanges(std::size_t limit, double doneBefore, double share) {
    std::vector<std::size_t> held, wanted;
    for (const std::size_t c : current_) {
      if (names_[c].empty()) continue;
      held.push_back(c);
      for (const std::size_t u : candidatesOf(c)) wanted.push_back(u);
    }
    wanted.insert(wanted.end(), held.begin(), held.end());
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // The kinds first, then the search, each half of this call's share.
    ensureKinds(wanted, true, doneBefore, share / 2);
    std::vector<Best> found(std::max(1u, options_.jobs), Best(limit));
    std::atomic<std::size_t> searched{0};
    onThreads(options_.jobs, held.size(), [&](std::size_t i, unsigned t) {
      searchFrom(held[i], &found[t]);
      const std::size_t count = ++searched;
      if (t == 0 && options_.progress != nullptr)
        options_.progress(
            options_.context,
            doneBefore +
                share / 2 * (1 + static_cast<double>(count) / static_cast<double>(held.size())));
    });
    for (std::size_t t = 1; t < found.size(); ++t) found[0].merge(found[t]);
    return found[0].kept();
  }

  // A console line of to against the configuration of the network with the
  // most calls whose pair with to gets a better kind than with from, as
  // local, else as distant; the first in the network's order on ties.
  std::string showingLine(std::size_t from, std::size_t to) const {
    for (const bool asLocal : {true, false}) {
      const auto& kinds = asLocal ? asLocal_ : asDistant_;
      std::size_t best = npos;
      for (std::size_t j = 0; j < current_.size(); ++j) {
        const std::size_t c = current_[j];
        if (names_[c].empty() || moved(kinds[from][j], kinds[to][j]) <= 0) continue;
        if (best == npos || calls_[c] > calls_[current_[best]]) best = j;
      }
      if (best == npos) continue;
      const Config& partner = table_[current_[best]];
      const Config& changed = table_[to];
      return asLocal ? pairLine(changed.side, changed.form, partner.side, partner.form)
                     : pairLine(partner.side, partner.form, changed.side, changed.form);
    }
    return pairLine(table_[to].side, table_[to].form, table_[to].side, table_[to].form);
  }

  const SideCandidate& candidate(std::size_t from, std::size_t place) {
    return candidates_.at(from)[place];
  }

  // Moves the name to the configuration.
  void move(std::size_t name, std::size_t to) {
    const std::size_t from = holder_[name];
    std::erase(names_[from], name);
    calls_[from] -= entries_[name].calls;
    holder_[name] = to;
    join(name, to);
  }

 private:
  std::size_t intern(const Config& c) {
    const auto [at, added] = index_.emplace(orderOf(c), table_.size());
    if (added) {
      table_.push_back(c);
      names_.emplace_back();
      calls_.push_back(0);
      place_.push_back(npos);
      asLocal_.emplace_back();
      asDistant_.emplace_back();
      selfKind_.push_back(0);
    }
    return at->second;
  }

  void join(std::size_t name, std::size_t c) {
    if (place_[c] == npos) {
      place_[c] = current_.size();
      current_.push_back(c);
    }
    auto& names = names_[c];
    names.insert(std::upper_bound(names.begin(), names.end(), name), name);
    calls_[c] += entries_[name].calls;
  }

  // The configurations the one at c may change to, as the table's places,
  // in their search order (the first is c itself).
  const std::vector<std::size_t>& candidatesOf(std::size_t c) {
    if (const auto known = candidateTable_.find(c); known != candidateTable_.end())
      return known->second;
    const Config given = table_[c];
    const SideConfig config{given.side.acs, given.side.scs, given.side.macs, given.side.om};
    std::vector<SideCandidate> found =
        sideCandidates(given.side.type, config, given.form, true, true);
    std::vector<std::size_t> places;
    for (const SideCandidate& s : found) {
      const PairSide side{given.side.type, s.config.acs, s.config.scs, s.config.macs, s.config.om};
      places.push_back(intern({side, s.form}));
    }
    candidates_[c] = std::move(found);
    return candidateTable_.emplace(c, std::move(places)).first->second;
  }

  // Each configuration's kinds against every one of the network as local
  // and as distant (and against itself), where not yet known.
  void ensureKinds(const std::vector<std::size_t>& wanted, bool onJobs, double doneBefore = 0,
                   double share = 0) {
    const std::size_t width = current_.size();
    std::vector<std::size_t> short_;
    for (const std::size_t u : wanted)
      if (asLocal_[u].size() < width) short_.push_back(u);
    if (short_.empty()) return;
    std::atomic<std::size_t> done{0};
    const auto fill = [&](std::size_t i, unsigned t) {
      const std::size_t u = short_[i];
      const PairSide& side = table_[u].side;
      const bool fresh = asLocal_[u].empty();
      for (std::size_t j = asLocal_[u].size(); j < width; ++j) {
        const PairSide& other = table_[current_[j]].side;
        asLocal_[u].push_back(kindOf(side, other));
        asDistant_[u].push_back(kindOf(other, side));
      }
      if (fresh) selfKind_[u] = kindOf(side, side);
      const std::size_t count = ++done;
      if (t == 0 && options_.progress != nullptr && count % 64 == 0)
        options_.progress(options_.context, doneBefore + share * static_cast<double>(count) /
                                                             static_cast<double>(short_.size()));
    };
    onThreads(onJobs ? options_.jobs : 1u, short_.size(), fill);
  }

  // Every change of a name at the configuration from, offered to best.
  void searchFrom(std::size_t from, Best* best) {
    const std::vector<std::size_t>& candidates = candidateTable_.at(from);
    const std::vector<SideCandidate>& sides = candidates_.at(from);
    const std::size_t width = current_.size();
    std::vector<int> local(width), distant(width);
    for (std::size_t i = 1; i < candidates.size(); ++i) {
      const std::size_t to = candidates[i];
      double byCalls = 0;
      long byNames = 0;
      for (std::size_t j = 0; j < width; ++j) {
        local[j] = moved(asLocal_[from][j], asLocal_[to][j]);
        distant[j] = moved(asDistant_[from][j], asDistant_[to][j]);
        const std::size_t c = current_[j];
        byCalls += calls_[c] * (local[j] + distant[j]);
        byNames += static_cast<long>(names_[c].size()) * (local[j] + distant[j]);
      }
      const int self = moved(selfKind_[from], selfKind_[to]);
      const int own = local[place_[from]] + distant[place_[from]];
      for (const std::size_t name : names_[from]) {
        const double c = entries_[name].calls;
        double calls = 0;
        if (traffic_ != nullptr) {
          for (const auto& [other, t] : out_[name]) calls += t * local[place_[holder_[other]]];
          for (const auto& [other, t] : in_[name]) calls += t * distant[place_[holder_[other]]];
          calls += self_[name] * self;
        } else if (total_ > 0) {
          calls = c / total_ * (byCalls - c * own) + c * c / total_ * self;
        }
        const Ranked r{roundCalls(calls),
                       byNames - own + self,
                       sides[i].changes,
                       sides[i].removed,
                       static_cast<std::uint8_t>(~sides[i].added),
                       i,
                       name,
                       from,
                       to};
        if (r.calls > 0 || (r.calls == 0 && r.pairs > 0)) best->offer(r);
      }
    }
  }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  const std::vector<InventoryEntry>& entries_;
  const std::vector<TrafficEntry>* traffic_;
  const NetworkOptions& options_;
  double total_ = 0;
  // With traffic: each name's calls to and from the other names, and to itself.
  std::vector<std::vector<std::pair<std::size_t, double>>> out_, in_;
  std::vector<double> self_;
  std::vector<Config> table_;
  std::map<OrderKey, std::size_t> index_;
  std::vector<std::vector<std::size_t>> names_;
  std::vector<double> calls_;
  std::vector<std::size_t> current_;  // the configurations that have been in the network
  std::vector<std::size_t> place_;    // each one's place among them, or npos
  std::vector<std::size_t> holder_;   // each name's configuration
  std::size_t reported_ = 0;
  std::map<std::size_t, std::vector<std::size_t>> candidateTable_;
  std::map<std::size_t, std::vector<SideCandidate>> candidates_;
  std::vector<std::vector<std::uint8_t>> asLocal_, asDistant_;
  std::vector<std::uint8_t> selfKind_;
};

NetworkChange changeOf(Network& network, const Ranked& r,
                       const std::vector<InventoryEntry>& entries) {
  const Config& from = network.config(r.from);
  const Config& to = network.config(r.to);
  const SideCandidate& candidate = network.candidate(r.from, r.candidate);
  const SideConfig given{from.side.acs, from.side.scs, from.side.macs, from.side.om};
  NetworkChange change;
  change.name = entries[r.name].name;
  change.from = sideItems(from.side, from.form);
  change.to = sideItems(to.side, to.form);
  change.side = to.side;
  change.form = to.form;
  for (const Respect respect : {Respect::number, Respect::acs, Respect::om}) {
    const std::string clause = clauseOf(respect, {}, candidate, given, from.form);
    if (clause.empty()) continue;
    if (!change.changed.empty()) change.changed += "; ";
    change.changed += clause;
  }
  change.changes = r.changes;
  change.pairLine = network.showingLine(r.from, r.to);
  change.callsGained = r.calls;
  change.pairsGained = r.pairs;
  return change;
}

}  // namespace

void analyseNetwork(const std::vector<InventoryEntry>& entries,
                    const std::vector<TrafficEntry>* traffic, const NetworkOptions& options,
                    NetworkReport* report) {
  Network network(entries, traffic, options);
  const std::size_t count = network.reported();
  report->named = entries.size();
  report->calls = roundCalls(network.total());
  // The configurations as given are the first of the table, in the report's order.
  std::vector<std::size_t> order(count);
  for (std::size_t c = 0; c < count; ++c) order[c] = c;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return orderOf(network.config(a)) < orderOf(network.config(b));
  });
  std::vector<std::size_t> placeInReport(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t c = order[i];
    placeInReport[c] = i;
    NetworkConfiguration shown{network.config(c).side,
                               network.config(c).form,
                               sideItems(network.config(c).side, network.config(c).form),
                               {},
                               roundCalls(network.callsOf(c))};
    for (const std::size_t name : network.namesOf(c)) shown.names.push_back(entries[name].name);
    report->configurations.push_back(std::move(shown));
  }
  // Each pair's calls: with traffic, summed from its names' pairs.
  std::vector<double> trafficCalls(count * count, 0);
  if (traffic != nullptr) {
    for (const TrafficEntry& t : *traffic)
      trafficCalls[placeInReport[network.holder(t.local)] * count +
                   placeInReport[network.holder(t.distant)]] += t.calls;
  }
  for (std::size_t l = 0; l < count; ++l) {
    for (std::size_t d = 0; d < count; ++d) {
      const NetworkConfiguration& local = report->configurations[l];
      const NetworkConfiguration& distant = report->configurations[d];
      NetworkPair pair{l,
                       d,
                       verdictOf(local.side, distant.side),
                       pairLine(local.side, local.form, distant.side, distant.form),
                       0,
                       static_cast<long>(local.names.size() * distant.names.size())};
      const double total = network.total();
      pair.calls = traffic != nullptr ? trafficCalls[l * count + d]
                   : total > 0 ? network.callsOf(order[l]) * network.callsOf(order[d]) / total
                               : 0;
      pair.calls = roundCalls(pair.calls);
      const auto kind = static_cast<std::size_t>(verdictKind(pair.verdict));
      ++report->pairsOfKind[kind];
      report->callsOfKind[kind] += pair.calls;
      report->pairs.push_back(std::move(pair));
    }
  }
  for (double& calls : report->callsOfKind) calls = roundCalls(calls);
  if (options.limit == 0) return;

  // The best single changes, each alone; then the greedy sequence.
  const double steps = static_cast<double>(options.limit + 1);
  for (const Ranked& r : network.bestChanges(options.limit, 0, 1 / steps)) {
    NetworkChange change = changeOf(network, r, entries);
    network.move(r.name, r.to);
    change.callsAfter = network.callsOfKinds();
    network.move(r.name, r.from);
    report->best.push_back(std::move(change));
  }
  for (std::size_t step = 0; step < options.limit; ++step) {
    const std::vector<Ranked> best =
        network.bestChanges(1, static_cast<double>(step + 1) / steps, 1 / steps);
    if (best.empty()) break;
    NetworkChange change = changeOf(network, best.front(), entries);
    network.move(best.front().name, best.front().to);
    change.callsAfter = network.callsOfKinds();
    report->greedy.push_back(std::move(change));
  }
}

}  // namespace tfo
