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
#include <limits>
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

// Exact calls: millionths of a call, and sums of their products, which a
// network's calls (at most 2^61 millionths) keep within 2^125.
__extension__ typedef __int128 Wide;

// The figure num / den (den above zero) to a millionth, rounded half away
// from zero.
Calls rounded(Wide num, Wide den) {
  const bool negative = num < 0;
  const Wide magnitude = negative ? -num : num;
  Wide whole = magnitude / den;
  if (2 * (magnitude % den) >= den) ++whole;
  return Calls{static_cast<std::int64_t>(negative ? -whole : whole)};
}

// What one pair of names gains when its kind goes from one to another, in
// the order changes rank by: TFO, immediate TFO, leaving "not possible" for
// "mismatch"; then its kind better (1) or worse (-1).
struct Step {
  std::int8_t tfo, immediate, mismatch, pairs;
};
constexpr std::uint8_t mismatchKind = 2, notPossibleKind = 3;
constexpr Step stepOf(std::uint8_t from, std::uint8_t to) {
  return {static_cast<std::int8_t>((to <= 1 ? 1 : 0) - (from <= 1 ? 1 : 0)),
          static_cast<std::int8_t>((to == 0 ? 1 : 0) - (from == 0 ? 1 : 0)),
          static_cast<std::int8_t>((from == notPossibleKind && to == mismatchKind ? 1 : 0) -
                                   (from == mismatchKind && to == notPossibleKind ? 1 : 0)),
          static_cast<std::int8_t>(from > to   ? 1
                                   : from < to ? -1
                                               : 0)};
}

// Each step by its kinds before and after.
constexpr auto stepTable = [] {
  std::array<Step, verdictKindCount * verdictKindCount> table{};
  for (std::uint8_t from = 0; from < verdictKindCount; ++from)
    for (std::uint8_t to = 0; to < verdictKindCount; ++to)
      table[from * verdictKindCount + to] = stepOf(from, to);
  return table;
}();
const Step& stepFrom(std::uint8_t from, std::uint8_t to) {
  return stepTable[from * verdictKindCount + to];
}

// Sums of calls that gain, which stay within 64 bits: the network's calls
// (at most 2^61 millionths) counted at most twice.
struct Sums {
  std::int64_t tfo = 0, immediate = 0, mismatch = 0, pairs = 0;
  void add(const Step& s, std::int64_t calls, std::int64_t pairCount) {
    tfo += calls * s.tfo;
    immediate += calls * s.immediate;
    mismatch += calls * s.mismatch;
    pairs += pairCount * s.pairs;
  }
};

// A gain in calls (over the network's denominator) and in calling pairs.
struct Gain {
  Wide tfo = 0, immediate = 0, mismatch = 0;
  std::int64_t pairs = 0;
  void add(const Step& s, Wide calls, std::int64_t pairCount) {
    tfo += calls * s.tfo;
    immediate += calls * s.immediate;
    mismatch += calls * s.mismatch;
    pairs += pairCount * s.pairs;
  }
  bool positive() const {
    return tfo != 0 ? tfo > 0 : immediate != 0 ? immediate > 0 : mismatch > 0;
  }
};

// A change found, in ranking order: smaller is better.
struct Ranked {
  Gain gain;
  int changes;
  std::size_t movers;  // the names it moves
  std::uint8_t removed, notAdded;
  std::size_t candidate, name;   // the candidate of the origin's; the first name it moves
  std::size_t from, to, origin;  // the configurations, by their places in the table
  bool together;                 // all the names still at the origin
  auto key() const {
    return std::tuple(-gain.tfo, -gain.immediate, -gain.mismatch, changes, -gain.pairs, movers,
                      removed, notAdded, candidate, name);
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
  static constexpr bool together = true;  // changes of names together too
  // Whether a change of this TFO gain (of this name, or of any) may still be kept.
  bool mayKeep(Wide tfo, std::size_t) const {
    return limit_ > 0 && (kept_.size() < limit_ || tfo >= kept_.back().gain.tfo);
  }

 private:
  std::size_t limit_;
  std::vector<Ranked> kept_;
};

// The best change of each name alone, by its place in the inventory.
class EachName {
 public:
  static constexpr bool together = false;
  static constexpr std::size_t anyName = static_cast<std::size_t>(-1);
  explicit EachName(std::size_t names) : kept_(names), has_(names, 0) {}
  void offer(const Ranked& r) {
    if (has_[r.name] == 0 || r < kept_[r.name]) kept_[r.name] = r, has_[r.name] = 1;
  }
  bool mayKeep(Wide tfo, std::size_t name) const {
    return name == anyName || has_[name] == 0 || tfo >= kept_[name].gain.tfo;
  }
  const Ranked* of(std::size_t name) const { return has_[name] != 0 ? &kept_[name] : nullptr; }

 private:
  std::vector<Ranked> kept_;
  std::vector<char> has_;  // a byte each, as threads set those of their names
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

// What the search tries from one configuration: its names that still hold
// it as the inventory gives it (one by one and together), or one name
// changed before, whose change is replaced.
struct SearchFrom {
  std::size_t from, origin;
  std::size_t changedName;  // npos for the names still at their origin
};

// The network as it stands during the search: which configuration each
// name holds, and each configuration's names and calls; and every kind the
// search has needed, kept.
class Network {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  Network(const std::vector<InventoryEntry>& entries, const std::vector<TrafficEntry>* traffic,
          const NetworkOptions& options)
      : entries_(entries), traffic_(traffic), options_(options) {
    for (const InventoryEntry& e : entries) total_ += e.calls;
    if (traffic != nullptr) {
      total_ = 0;
      out_.resize(entries.size());
      in_.resize(entries.size());
      self_.assign(entries.size(), 0);
      nameTraffic_.assign(entries.size(), 0);
      for (const TrafficEntry& t : *traffic) {
        total_ += t.calls;
        nameTraffic_[t.local] += t.calls;
        if (t.distant != t.local) nameTraffic_[t.distant] += t.calls;
        if (t.local == t.distant) {
          self_[t.local] += t.calls;
        } else {
          out_[t.local].push_back({t.distant, t.calls});
          in_[t.distant].push_back({t.local, t.calls});
        }
      }
    }
    denominator_ = traffic != nullptr || total_ == 0 ? 1 : total_;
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
    origin_ = holder_;
    reported_ = current_.size();
  }

  std::size_t reported() const { return reported_; }  // the configurations as given
  const Config& config(std::size_t c) const { return table_[c]; }
  const std::vector<std::size_t>& namesOf(std::size_t c) const { return names_[c]; }
  Calls callsOf(std::size_t c) const { return Calls{weight_[c]}; }
  Calls total() const { return Calls{total_}; }
  bool spread() const { return traffic_ == nullptr; }
  Calls figure(Wide calls) const { return rounded(calls, denominator_); }
  std::size_t holder(std::size_t name) const { return holder_[name]; }
  std::size_t origin(std::size_t name) const { return origin_[name]; }

  // The network's calls of each kind, exactly.
  std::array<Wide, verdictKindCount> callsOfKinds() {
    std::array<Wide, verdictKindCount> calls{};
    ensureKinds(current_, false);
    const auto kind = [this](std::size_t local, std::size_t distant) {
      return asLocal_[local][place_[distant]];
    };
    if (traffic_ != nullptr) {
      for (const TrafficEntry& t : *traffic_)
        calls[kind(holder_[t.local], holder_[t.distant])] += t.calls;
    } else {
      for (const std::size_t l : current_)
        for (const std::size_t d : current_)
          calls[kind(l, d)] += static_cast<Wide>(weight_[l]) * weight_[d];
    }
    return calls;
  }

  // The best changes in the network as it stands.
  std::vector<Ranked> bestChanges(std::size_t limit, double doneBefore, double share) {
    std::vector<SearchFrom> from;
    std::vector<std::size_t> wanted;
    for (const std::size_t c : current_) {
      if (names_[c].empty()) continue;
      wanted.push_back(c);
      if (std::any_of(names_[c].begin(), names_[c].end(),
                      [&](std::size_t name) { return origin_[name] == c; })) {
        from.push_back({c, c, npos});
        for (const std::size_t u : candidatesOf(c)) wanted.push_back(u);
      }
    }
    for (std::size_t name = 0; name < holder_.size(); ++name) {
      if (holder_[name] == origin_[name]) continue;
      from.push_back({holder_[name], origin_[name], name});
      for (const std::size_t u : candidatesOf(origin_[name])) wanted.push_back(u);
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // The kinds first, then the search, each half of this call's share.
    ensureKinds(wanted, true, doneBefore, share / 2);
    std::vector<Best> found(std::max(1u, options_.jobs), Best(limit));
    std::atomic<std::size_t> searched{0};
    onThreads(options_.jobs, from.size(), [&](std::size_t i, unsigned t) {
      search(from[i], &found[t]);
      const std::size_t count = ++searched;
      if (t == 0 && options_.progress != nullptr)
        options_.progress(
            options_.context,
            doneBefore +
                share / 2 * (1 + static_cast<double>(count) / static_cast<double>(from.size())));
    });
    for (std::size_t t = 1; t < found.size(); ++t) found[0].merge(found[t]);
    return found[0].kept();
  }

  // The best change of each name alone, in the network as it stands.
  EachName bestOfEachName() {
    std::vector<SearchFrom> from;
    std::vector<std::size_t> wanted;
    for (const std::size_t c : current_) {
      if (names_[c].empty()) continue;
      wanted.push_back(c);
      from.push_back({c, origin_[names_[c].front()], npos});
      for (const std::size_t u : candidatesOf(c)) wanted.push_back(u);
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    ensureKinds(wanted, true);
    EachName found(holder_.size());  // each name is searched from one place alone
    onThreads(options_.jobs, from.size(),
              [&](std::size_t i, unsigned) { search(from[i], &found); });
    return found;
  }

  // A name's calls of each kind: its pairs of names as local and as
  // distant, its pair with itself once.
  std::array<Wide, verdictKindCount> callsOfName(std::size_t name) const {
    std::array<Wide, verdictKindCount> calls{};
    const std::size_t x = holder_[name];
    if (traffic_ != nullptr) {
      for (const auto& [other, t] : out_[name]) calls[asLocal_[x][place_[holder_[other]]]] += t;
      for (const auto& [other, t] : in_[name]) calls[asDistant_[x][place_[holder_[other]]]] += t;
      calls[selfKind_[x]] += self_[name];
      return calls;
    }
    const std::int64_t c = entries_[name].calls;
    for (std::size_t j = 0; j < current_.size(); ++j) {
      const std::int64_t w = weight_[current_[j]];
      calls[asLocal_[x][j]] += static_cast<Wide>(c) * w;
      calls[asDistant_[x][j]] += static_cast<Wide>(c) * w;
    }
    calls[selfKind_[x]] -= static_cast<Wide>(c) * c;
    return calls;
  }

  // The names a change moves: one, or all those still at its origin.
  std::vector<std::size_t> moversOf(const Ranked& r) const {
    if (!r.together) return {r.name};
    std::vector<std::size_t> movers;
    for (const std::size_t name : names_[r.from])
      if (origin_[name] == r.origin) movers.push_back(name);
    return movers;
  }

  // A console line of to against the configuration of the network whose
  // pair with the movers (as local, else as distant) carries the most calls
  // that gain, the first in the report's order on ties; the movers' pair
  // with themselves is to against itself.
  std::string showingLine(std::size_t from, std::size_t to,
                          const std::vector<std::size_t>& movers) const {
    // Whether a name moves along: one name is told apart without a table.
    std::vector<char> table;
    if (movers.size() > 1) {
      table.assign(holder_.size(), 0);
      for (const std::size_t name : movers) table[name] = 1;
    }
    const auto moving = [&](std::size_t name) {
      return table.empty() ? name == movers.front() : table[name] != 0;
    };
    for (const bool asLocal : {true, false}) {
      // The calls of the movers' pairs with each configuration, themselves apart.
      std::vector<Wide> calls(current_.size(), 0);
      Wide own = 0;
      if (traffic_ != nullptr) {
        for (const std::size_t name : movers) {
          for (const auto& [other, t] : asLocal ? out_[name] : in_[name])
            (moving(other) ? own : calls[place_[holder_[other]]]) += t;
          if (asLocal) own += self_[name];
        }
      } else {
        std::int64_t moved = 0;
        for (const std::size_t name : movers) moved += entries_[name].calls;
        for (std::size_t j = 0; j < current_.size(); ++j)
          calls[j] =
              static_cast<Wide>(moved) * (weight_[current_[j]] - (current_[j] == from ? moved : 0));
        own = static_cast<Wide>(moved) * moved;
      }
      const auto& kinds = asLocal ? asLocal_ : asDistant_;
      const auto gains = [](const Step& s) {
        return s.tfo != 0 ? s.tfo > 0 : s.immediate != 0 ? s.immediate > 0 : s.mismatch > 0;
      };
      std::size_t best = npos;
      Wide bestCalls = 0;
      if (asLocal && own > 0 && gains(stepFrom(selfKind_[from], selfKind_[to]))) bestCalls = own;
      for (std::size_t j = 0; j < current_.size(); ++j) {
        if (calls[j] <= 0 || !gains(stepFrom(kinds[from][j], kinds[to][j]))) continue;
        if (calls[j] > bestCalls ||
            (calls[j] == bestCalls && best != npos &&
             orderOf(table_[current_[j]]) < orderOf(table_[current_[best]])))
          best = j, bestCalls = calls[j];
      }
      if (best == npos && bestCalls == 0) continue;
      const Config& changed = table_[to];
      const Config& partner = best == npos ? changed : table_[current_[best]];
      return asLocal ? pairLine(changed.side, changed.form, partner.side, partner.form)
                     : pairLine(partner.side, partner.form, changed.side, changed.form);
    }
    return pairLine(table_[to].side, table_[to].form, table_[to].side, table_[to].form);
  }

  // The kinds of the configurations as given, from their pairs' verdicts
  // in the report (by the configurations' places in it).
  void takeKinds(const std::vector<Verdict>& verdicts, const std::vector<std::size_t>& placeOf) {
    const std::size_t count = reported_;
    const auto kind = [&](std::size_t local, std::size_t distant) {
      return static_cast<std::uint8_t>(
          verdictKind(verdicts[placeOf[local] * count + placeOf[distant]]));
    };
    for (std::size_t u = 0; u < count; ++u) {
      asLocal_[u].resize(count);
      asDistant_[u].resize(count);
      for (std::size_t j = 0; j < count; ++j) {
        asLocal_[u][j] = kind(u, current_[j]);
        asDistant_[u][j] = kind(current_[j], u);
      }
      selfKind_[u] = kind(u, u);
    }
  }

  const SideCandidate& candidate(std::size_t origin, std::size_t place) {
    return candidates_.at(origin)[place];
  }

  // Moves the names to the configuration.
  void move(const std::vector<std::size_t>& names, std::size_t to) {
    for (const std::size_t name : names) {
      const std::size_t from = holder_[name];
      std::erase(names_[from], name);
      weight_[from] -= entries_[name].calls;
      calling_[from] -= entries_[name].calls > 0 ? 1 : 0;
      holder_[name] = to;
      join(name, to);
    }
  }

 private:
  std::size_t intern(const Config& c) {
    const auto [at, added] = index_.emplace(orderOf(c), table_.size());
    if (added) {
      table_.push_back(c);
      names_.emplace_back();
      weight_.push_back(0);
      calling_.push_back(0);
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
    weight_[c] += entries_[name].calls;
    calling_[c] += entries_[name].calls > 0 ? 1 : 0;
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

  // Every change of the names at a configuration, offered to best: each
  // name that still holds it, and all of them together; or the one name
  // changed before, to any other candidate of its origin.
  template <class Keep>
  void search(const SearchFrom& at, Keep* best) const {
    const std::size_t from = at.from;
    const std::vector<std::size_t>& candidates = candidateTable_.at(at.origin);
    const std::vector<SideCandidate>& sides = candidates_.at(at.origin);
    std::vector<std::size_t> movers;
    if (at.changedName != npos) {
      movers.push_back(at.changedName);
    } else {
      for (const std::size_t name : names_[from])
        if (origin_[name] == from) movers.push_back(name);
    }
    const bool groups = Keep::together && movers.size() > 1;
    std::int64_t leastCalls = std::numeric_limits<std::int64_t>::max(), mostCalls = 0;
    std::int64_t movingCalls = 0, movingTraffic = 0;
    for (const std::size_t name : movers) {
      movingCalls += entries_[name].calls;
      if (!nameTraffic_.empty()) movingTraffic += nameTraffic_[name];
      leastCalls = std::min(leastCalls, entries_[name].calls);
      mostCalls = std::max(mostCalls, entries_[name].calls);
    }
    const std::size_t width = current_.size();
    const std::size_t x = place_[from];
    std::vector<Step> local(width), distant(width);
    std::vector<char> moving;
    if (traffic_ != nullptr && movers.size() > 1) {
      moving.assign(holder_.size(), 0);
      for (const std::size_t name : movers) moving[name] = 1;
    }
    for (std::size_t i = 1; i < candidates.size(); ++i) {
      const std::size_t to = candidates[i];
      if (to == from) continue;  // the change it replaces
      // Against every configuration's calls: the TFO figure first, the
      // others only for a change that may be kept.
      Sums spread;
      for (std::size_t j = 0; j < width; ++j) {
        local[j] = stepFrom(asLocal_[from][j], asLocal_[to][j]);
        distant[j] = stepFrom(asDistant_[from][j], asDistant_[to][j]);
        spread.tfo += weight_[current_[j]] * (local[j].tfo + distant[j].tfo);
      }
      const auto addTheRest = [&] {
        for (std::size_t j = 0; j < width; ++j) {
          const std::size_t c = current_[j];
          spread.immediate += weight_[c] * (local[j].immediate + distant[j].immediate);
          spread.mismatch += weight_[c] * (local[j].mismatch + distant[j].mismatch);
          spread.pairs += calling_[c] * (local[j].pairs + distant[j].pairs);
        }
      };
      const Step self = stepFrom(selfKind_[from], selfKind_[to]);
      const auto offer = [&](const Gain& gain, std::size_t first, std::size_t count) {
        if (!gain.positive()) return;
        best->offer({gain, sides[i].changes, count, sides[i].removed,
                     static_cast<std::uint8_t>(~sides[i].added), i, first, from, to, at.origin,
                     count > 1});
      };
      // The gain of moving names of these calls (in all) and calling names,
      // given when it may be kept: its TFO figure first, the rest only then.
      const Sums own{std::int64_t{local[x].tfo} + distant[x].tfo,
                     std::int64_t{local[x].immediate} + distant[x].immediate,
                     std::int64_t{local[x].mismatch} + distant[x].mismatch,
                     std::int64_t{local[x].pairs} + distant[x].pairs};
      const auto part = [&](std::int64_t calls, std::int64_t sum, std::int64_t ownStep,
                            std::int8_t selfStep) {
        return static_cast<Wide>(calls) * (sum - calls * ownStep) +
               static_cast<Wide>(calls) * calls * selfStep;
      };
      const auto offerSpread = [&](std::int64_t calls, std::int64_t calling, std::size_t first,
                                   std::size_t count) {
        Gain g;
        g.tfo = part(calls, spread.tfo, own.tfo, self.tfo);
        if (g.tfo < 0 || !best->mayKeep(g.tfo, count == 1 ? first : npos)) return;
        g.immediate = part(calls, spread.immediate, own.immediate, self.immediate);
        g.mismatch = part(calls, spread.mismatch, own.mismatch, self.mismatch);
        g.pairs = calling * (spread.pairs - calling * own.pairs) + calling * calling * self.pairs;
        offer(g, first, count);
      };
      // With traffic: one name's lines, those with the others moving along
      // counted once, as pairs within the change.
      const auto trafficSums = [&](std::size_t name, bool together, Sums* g) {
        for (const auto& [other, t] : out_[name]) {
          const bool along = together && moving[other] != 0;
          g->add(along ? self : local[place_[holder_[other]]], t, t > 0 ? 1 : 0);
        }
        for (const auto& [other, t] : in_[name])
          if (!together || moving[other] == 0)
            g->add(distant[place_[holder_[other]]], t, t > 0 ? 1 : 0);
        g->add(self, self_[name], self_[name] > 0 ? 1 : 0);
      };
      // Its TFO figure alone first, the whole only for one that may be kept.
      const auto trafficTfo = [&](std::size_t name, bool together) {
        std::int64_t tfo = 0;
        for (const auto& [other, t] : out_[name])
          tfo += t * (together && moving[other] != 0 ? self : local[place_[holder_[other]]]).tfo;
        for (const auto& [other, t] : in_[name])
          if (!together || moving[other] == 0) tfo += t * distant[place_[holder_[other]]].tfo;
        return tfo + self_[name] * self.tfo;
      };
      const auto offerSums = [&](const Sums& sums, std::size_t first, std::size_t count) {
        offer({sums.tfo, sums.immediate, sums.mismatch, sums.pairs}, first, count);
      };
      // Without traffic a name's TFO gain is a c^2 + b c for its calls c:
      // when no name's can be kept, none is tried.
      const auto mayKeepAny = [&] {
        const Wide a = Wide{self.tfo} - own.tfo, b = spread.tfo;
        const auto at = [&](std::int64_t c) { return a * c * c + b * c; };
        Wide most = std::max(at(leastCalls), at(mostCalls));
        if (a < 0 && b > 0 && b <= -2 * a * mostCalls && b >= -2 * a * leastCalls)
          most = b * b / (-4 * a) + 1;  // the top of the parabola, within the calls
        return most >= 0 && best->mayKeep(most, npos);
      };
      const bool trySingles = traffic_ != nullptr || mayKeepAny();
      if (traffic_ == nullptr) {
        const Wide together = part(movingCalls, spread.tfo, own.tfo, self.tfo);
        if (!trySingles && (!groups || together < 0 || !best->mayKeep(together, npos))) continue;
        addTheRest();
      }
      std::int64_t allCalls = 0;
      std::int64_t allCalling = 0;
      for (const std::size_t name : movers) {
        const std::int64_t c = entries_[name].calls;
        if (traffic_ == nullptr) {
          if (trySingles) offerSpread(c, c > 0 ? 1 : 0, name, 1);
        } else {
          // No change of a name gains more than all its traffic.
          if (!best->mayKeep(nameTraffic_[name], name)) continue;
          const std::int64_t tfo = trafficTfo(name, false);
          if (tfo >= 0 && best->mayKeep(tfo, name)) {
            Sums sums;
            trafficSums(name, false, &sums);
            offerSums(sums, name, 1);
          }
        }
        allCalls += c;
        allCalling += c > 0 ? 1 : 0;
      }
      if (!groups) continue;
      if (traffic_ == nullptr) {
        offerSpread(allCalls, allCalling, movers.front(), movers.size());
      } else {
        if (!best->mayKeep(movingTraffic, npos)) continue;
        std::int64_t tfo = 0;
        for (const std::size_t name : movers) tfo += trafficTfo(name, true);
        if (tfo < 0 || !best->mayKeep(tfo, npos)) continue;
        Sums sums;
        for (const std::size_t name : movers) trafficSums(name, true, &sums);
        offerSums(sums, movers.front(), movers.size());
      }
    }
  }

  const std::vector<InventoryEntry>& entries_;
  const std::vector<TrafficEntry>* traffic_;
  const NetworkOptions& options_;
  std::int64_t total_ = 0;
  std::int64_t denominator_ = 1;  // of every figure: all calls without traffic
  // With traffic: each name's calls to and from the other names, and to itself.
  std::vector<std::vector<std::pair<std::size_t, std::int64_t>>> out_, in_;
  std::vector<std::int64_t> self_;
  std::vector<std::int64_t> nameTraffic_;  // all of each name's, with traffic
  std::vector<Config> table_;
  std::map<OrderKey, std::size_t> index_;
  std::vector<std::vector<std::size_t>> names_;
  std::vector<std::int64_t> weight_;   // each configuration's calls
  std::vector<std::int64_t> calling_;  // and its names that carry calls
  std::vector<std::size_t> current_;   // the configurations that have been in the network
  std::vector<std::size_t> place_;     // each one's place among them, or npos
  std::vector<std::size_t> holder_;    // each name's configuration
  std::vector<std::size_t> origin_;    // and the inventory's
  std::size_t reported_ = 0;
  std::map<std::size_t, std::vector<std::size_t>> candidateTable_;
  std::map<std::size_t, std::vector<SideCandidate>> candidates_;
  std::vector<std::vector<std::uint8_t>> asLocal_, asDistant_;
  std::vector<std::uint8_t> selfKind_;
};

NetworkChange changeOf(Network& network, const Ranked& r,
                       const std::vector<InventoryEntry>& entries) {
  const Config& origin = network.config(r.origin);
  const Config& to = network.config(r.to);
  const SideCandidate& candidate = network.candidate(r.origin, r.candidate);
  const SideConfig given{origin.side.acs, origin.side.scs, origin.side.macs, origin.side.om};
  const std::vector<std::size_t> movers = network.moversOf(r);
  NetworkChange change;
  for (const std::size_t name : movers) change.names.push_back(entries[name].name);
  change.from = sideItems(origin.side, origin.form);
  change.name = movers.size() == 1
                    ? change.names.front()
                    : "the " + std::to_string(movers.size()) + " names of " + change.from;
  change.to = sideItems(to.side, to.form);
  change.side = to.side;
  change.form = to.form;
  for (const Respect respect : {Respect::number, Respect::acs, Respect::om}) {
    const std::string clause = clauseOf(respect, {}, candidate, given, origin.form);
    if (clause.empty()) continue;
    if (!change.changed.empty()) change.changed += "; ";
    change.changed += clause;
  }
  change.changes = r.changes;
  change.pairLine = network.showingLine(r.from, r.to, movers);
  change.tfoGained = network.figure(r.gain.tfo);
  change.immediateGained = network.figure(r.gain.immediate);
  change.mismatchGained = network.figure(r.gain.mismatch);
  change.callingPairsGained = r.gain.pairs;
  return change;
}

// The network's calls of each kind and with TFO, as the change leaves them.
void setCallsAfter(Network& network, NetworkChange* change) {
  const std::array<Wide, verdictKindCount> calls = network.callsOfKinds();
  for (std::size_t k = 0; k < verdictKindCount; ++k)
    change->callsAfter[k] = network.figure(calls[k]);
  change->tfoAfter = network.figure(calls[0] + calls[1]);
}

}  // namespace

void analyseNetwork(const std::vector<InventoryEntry>& entries,
                    const std::vector<TrafficEntry>* traffic, const NetworkOptions& options,
                    NetworkReport* report) {
  Network network(entries, traffic, options);
  const std::size_t count = network.reported();
  report->named = entries.size();
  report->limit = options.limit;
  report->calls = network.total();
  // The configurations as given are the first of the table, in the report's order.
  std::vector<std::size_t> order(count);
  for (std::size_t c = 0; c < count; ++c) order[c] = c;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return orderOf(network.config(a)) < orderOf(network.config(b));
  });
  std::vector<std::size_t> placeInReport(count);
  for (std::size_t i = 0; i < count; ++i) placeInReport[order[i]] = i;
  // With traffic, each pair's calls summed from its names' pairs, and each
  // configuration's from the lines that touch its names.
  std::vector<std::int64_t> configurationTraffic(count, 0);
  report->withTraffic = traffic != nullptr;
  if (traffic != nullptr) {
    std::vector<std::pair<std::size_t, std::int64_t>> lines;
    lines.reserve(traffic->size());
    for (const TrafficEntry& t : *traffic) {
      const std::size_t l = placeInReport[network.holder(t.local)];
      const std::size_t d = placeInReport[network.holder(t.distant)];
      lines.emplace_back(l * count + d, t.calls);
      configurationTraffic[l] += t.calls;
      if (d != l) configurationTraffic[d] += t.calls;
    }
    std::sort(lines.begin(), lines.end());
    for (const auto& [place, calls] : lines) {
      if (!report->trafficCalls.empty() && report->trafficCalls.back().first == place) {
        report->trafficCalls.back().second.millionths += calls;
      } else {
        report->trafficCalls.push_back({place, Calls{calls}});
      }
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t c = order[i];
    NetworkConfiguration shown{
        network.config(c).side,
        network.config(c).form,
        sideItems(network.config(c).side, network.config(c).form),
        {},
        traffic != nullptr ? Calls{configurationTraffic[i]} : network.callsOf(c)};
    for (const std::size_t name : network.namesOf(c)) shown.names.push_back(entries[name].name);
    report->configurations.push_back(std::move(shown));
  }
  // Every pair decided once, on the jobs' threads; the search takes their kinds.
  report->verdicts.resize(count * count);
  onThreads(options.jobs, count, [&](std::size_t l, unsigned) {
    for (std::size_t d = 0; d < count; ++d)
      report->verdicts[l * count + d] =
          verdictOf(report->configurations[l].side, report->configurations[d].side);
  });
  network.takeKinds(report->verdicts, placeInReport);
  std::array<Wide, verdictKindCount> callsOfKind{};
  for (std::size_t l = 0; l < count; ++l) {
    for (std::size_t d = 0; d < count; ++d) {
      const auto kind = static_cast<std::size_t>(verdictKind(report->verdicts[l * count + d]));
      ++report->pairsOfKind[kind];
      if (traffic == nullptr)
        callsOfKind[kind] += static_cast<Wide>(network.callsOf(order[l]).millionths) *
                             network.callsOf(order[d]).millionths;
    }
  }
  for (const auto& [place, calls] : report->trafficCalls)
    callsOfKind[static_cast<std::size_t>(verdictKind(report->verdicts[place]))] += calls.millionths;
  for (std::size_t k = 0; k < verdictKindCount; ++k)
    report->callsOfKind[k] = network.figure(callsOfKind[k]);
  report->tfoCalls = network.figure(callsOfKind[0] + callsOfKind[1]);
  if (options.limit == 0) return;

  // Each name's losses and its best change, those that lose most first.
  const EachName eachName = network.bestOfEachName();
  std::vector<std::pair<Wide, std::size_t>> losses;
  for (std::size_t name = 0; name < entries.size(); ++name) {
    const std::array<Wide, verdictKindCount> calls = network.callsOfName(name);
    NetworkName shown{entries[name].name, entries[name].items, {}, {}, {}, false, {}};
    for (std::size_t k = 0; k < verdictKindCount; ++k)
      shown.callsOfKind[k] = network.figure(calls[k]);
    shown.calls = network.figure(calls[0] + calls[1] + calls[2] + calls[3]);
    shown.lost = network.figure(calls[2] + calls[3]);
    if (const Ranked* best = eachName.of(name); best != nullptr) {
      shown.hasChange = true;
      shown.change = changeOf(network, *best, entries);
    }
    losses.emplace_back(-(calls[2] + calls[3]), name);
    report->names.push_back(std::move(shown));
  }
  std::sort(losses.begin(), losses.end());
  std::vector<NetworkName> ordered;
  ordered.reserve(losses.size());
  for (const auto& [loss, name] : losses) ordered.push_back(std::move(report->names[name]));
  report->names = std::move(ordered);

  // The best changes, each alone; then the greedy sequence.
  const double steps = static_cast<double>(options.limit + 1);
  for (const Ranked& r : network.bestChanges(options.limit, 0, 1 / steps)) {
    NetworkChange change = changeOf(network, r, entries);
    const std::vector<std::size_t> movers = network.moversOf(r);
    network.move(movers, r.to);
    setCallsAfter(network, &change);
    network.move(movers, r.from);
    report->best.push_back(std::move(change));
  }
  for (std::size_t step = 0; step < options.limit; ++step) {
    const std::vector<Ranked> best =
        network.bestChanges(1, static_cast<double>(step + 1) / steps, 1 / steps);
    if (best.empty()) break;
    NetworkChange change = changeOf(network, best.front(), entries);
    network.move(network.moversOf(best.front()), best.front().to);
    setCallsAfter(network, &change);
    report->greedy.push_back(std::move(change));
  }
}

NetworkPair NetworkReport::pair(std::size_t local, std::size_t distant) const {
  const NetworkConfiguration& l = configurations[local];
  const NetworkConfiguration& d = configurations[distant];
  const std::size_t place = local * configurations.size() + distant;
  NetworkPair shown{local,
                    distant,
                    verdicts[place],
                    pairLine(l.side, l.form, d.side, d.form),
                    {},
                    static_cast<long>(l.names.size() * d.names.size())};
  if (withTraffic) {
    const auto at =
        std::lower_bound(trafficCalls.begin(), trafficCalls.end(),
                         std::pair(place, Calls{std::numeric_limits<std::int64_t>::min()}),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    if (at != trafficCalls.end() && at->first == place) shown.calls = at->second;
  } else if (calls.millionths > 0) {
    shown.calls =
        rounded(static_cast<Wide>(l.calls.millionths) * d.calls.millionths, calls.millionths);
  }
  return shown;
}

void eachDecidedPair(const NetworkReport& report,
                     const std::function<void(const DecidedNetworkPair&)>& take) {
  const std::size_t count = report.configurations.size();
  DecidedNetworkPair decided{};
  for (std::size_t l = 0; l < count; ++l) {
    for (std::size_t d = 0; d < count; ++d) {
      const NetworkConfiguration& local = report.configurations[l];
      const NetworkConfiguration& distant = report.configurations[d];
      decided.shown = report.pair(l, d);
      decided.pair = TfoConfig{};
      setSide(&decided.pair, Side::local, local.side);
      setSide(&decided.pair, Side::distant, distant.side);
      QuietNotes notes;
      decided.shown.verdict = decideTfo(notes, &decided.pair);
      // As the line gives them: after an explicit local side, the distant one
      // explicitly too (and both so where no line gives the pair).
      decided.forms = {local.form, local.form.preferred ? distant.form : SideForm{}};
      take(decided);
    }
  }
}

}  // namespace tfo
