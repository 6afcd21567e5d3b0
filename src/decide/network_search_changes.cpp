// SPDX-License-Identifier: Apache-2.0
// The change search. A change's gain comes from the kinds of the
// configuration it leaves and of the one it takes against every
// configuration of the network (and against itself), weighted by the calls
// of the names on the other side. Without traffic its first two figures
// are a subtraction of the calls of each kind the two configurations keep,
// so that a candidate costs a pass over the network only where its change
// may be kept; a first pass over those figures alone finds how good a
// change must be for that. With traffic a name's gain is a pass over its
// own lines.
#include "decide/network_search_changes.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>

#include "decide/network_search_keepers.h"

namespace tfo {

namespace {

// With traffic: a line of a name that moves, by where its step from the
// kind of their pair before the change lies in a row (a StepPlace).
struct MoverLine {
  std::uint32_t byte;
  std::uint16_t steps;
  std::int64_t calls;
};

// The names a search moves from one configuration, and their calls.
struct Movers {
  std::vector<std::size_t> names;  // in the inventory's order
  std::int64_t calls = 0, calling = 0, traffic = 0;
  std::int64_t least = std::numeric_limits<std::int64_t>::max(), most = 0;
  // With traffic, each name's lines in turn, as local then as distant:
  // where each name's begin, then the end.
  std::vector<MoverLine> lines;
  std::vector<std::size_t> starts;
  // The lines between two of the names, as local and as distant.
  std::vector<MoverLine> alongAsLocal, alongAsDistant;
};

void addLines(const Network& network, const SearchFrom& at, std::size_t name, Movers* m) {
  const Kinds& kinds = network.kinds();
  for (const bool asLocal : {true, false}) {
    const KindsAs before = asLocal ? kinds.asLocal(at.from) : kinds.asDistant(at.from);
    for (const auto& [other, calls] : asLocal ? network.out(name) : network.in(name)) {
      const std::size_t j = network.column(network.holder(other));
      const StepPlace place = stepPlace(j, asLocal, before[j]);
      const MoverLine line{place.byte, place.steps, calls};
      m->lines.push_back(line);
      if (std::binary_search(m->names.begin(), m->names.end(), other))
        (asLocal ? m->alongAsLocal : m->alongAsDistant).push_back(line);
    }
  }
}

Movers moversOf(const Network& network, const SearchFrom& at) {
  Movers m;
  m.names = network.moversFrom(at);
  for (const std::size_t name : m.names) {
    const std::int64_t c = network.callsOfName(name);
    m.calls += c;
    m.calling += c > 0 ? 1 : 0;
    m.least = std::min(m.least, c);
    m.most = std::max(m.most, c);
  }
  if (network.traffic() == nullptr) return m;
  for (const std::size_t name : m.names) {
    m.traffic += network.nameTraffic(name);
    m.starts.push_back(m.lines.size());
    addLines(network, at, name, &m);
  }
  m.starts.push_back(m.lines.size());
  if (m.names.size() == 1) m.alongAsLocal.clear(), m.alongAsDistant.clear();
  return m;
}

// One candidate tried from a configuration.
struct Trial {
  std::size_t from, to, origin, candidate;
  Sums own;   // the movers' pairs with the configuration they leave, as local and distant
  Step self;  // and with themselves
  const CandidateChange* side;
};

Trial trialOf(const SearchFrom& at, std::size_t to, std::size_t candidate,
              const CandidateChange& side, const OwnSteps& steps) {
  const Step& own = steps.own;
  return {at.from,    to,   at.origin, candidate, {own.tfo, own.immediate, own.mismatch, own.pairs},
          steps.self, &side};
}

Ranked rankedOf(const Trial& t, const Gain& gain, std::size_t first, std::size_t count) {
  return {gain,
          t.side->changes,
          count,
          t.side->removed,
          static_cast<std::uint8_t>(~t.side->added),
          t.candidate,
          first,
          t.from,
          t.to,
          t.origin,
          count > 1};
}

// Without traffic: the calls that leave "not possible" for "mismatch" and
// the calling names whose pairs get better, against every configuration.
Sums restOf(const Network& network, std::size_t from, std::size_t to) {
  const std::uint8_t* before = network.kinds().pairKinds(from);
  const std::uint8_t* after = network.kinds().pairKinds(to);
  const std::vector<std::size_t>& columns = network.columns();
  Sums rest;
  const auto add = [&](std::size_t j, std::uint8_t b, std::uint8_t a) {
    const Step& step = pairStepFrom(b, a);
    rest.mismatch += network.weight(columns[j]) * step.mismatch;
    rest.pairs += network.calling(columns[j]) * step.pairs;
  };
  // Two columns a byte.
  std::size_t j = 0;
  for (; j + 1 < columns.size(); j += 2) {
    add(j, before[j >> 1] & 0xF, after[j >> 1] & 0xF);
    add(j + 1, before[j >> 1] >> 4, after[j >> 1] >> 4);
  }
  if (j < columns.size()) add(j, before[j >> 1] & 0xF, after[j >> 1] & 0xF);
  return rest;
}

// The most a c^2 + b c can be for calls c from least to most.
Wide mostOf(Wide a, Wide b, std::int64_t least, std::int64_t most) {
  const auto at = [&](std::int64_t c) { return a * c * c + b * c; };
  if (a < 0 && b > 0 && b <= -2 * a * most && b >= -2 * a * least)
    return b * b / (-4 * a) + 1;  // the top of the parabola, within the calls
  return std::max(at(least), at(most));
}

// Without traffic, where a pair of names carries the product of their calls.
template <class Keep>
void trySpread(const Network& network, const Trial& t, const Movers& m, bool groups, Keep* keep) {
  const KindCalls& before = network.kinds().calls(t.from);
  const KindCalls& after = network.kinds().calls(t.to);
  const std::int64_t tfo = after.tfo() - before.tfo();
  const std::int64_t immediate = after.immediate() - before.immediate();
  const auto lead = [&](std::int64_t calls) {
    return Lead{movedGain(calls, tfo, t.own.tfo, t.self.tfo),
                movedGain(calls, immediate, t.own.immediate, t.self.immediate)};
  };
  std::optional<Sums> rest;
  const auto gain = [&](const Lead& l, std::int64_t calls, std::int64_t calling) {
    if (!rest) rest = restOf(network, t.from, t.to);
    return Gain{
        l.tfo, l.immediate, movedGain(calls, rest->mismatch, t.own.mismatch, t.self.mismatch),
        static_cast<std::int64_t>(movedGain(calling, rest->pairs, t.own.pairs, t.self.pairs))};
  };
  const Wide a = Wide{t.self.tfo} - t.own.tfo;
  if (keep->mayKeepSingle(mostOf(a, tfo, m.least, m.most), noName)) {
    for (const std::size_t name : m.names) {
      const std::int64_t c = network.callsOfName(name);
      const Lead l = lead(c);
      if (keep->mayKeep(l, name))
        keep->offer(l, name, [&] { return rankedOf(t, gain(l, c, c > 0 ? 1 : 0), name, 1); });
    }
  }
  if (!groups) return;
  const Lead l = lead(m.calls);
  if (keep->mayKeep(l, noName))
    keep->offer(l, noName, [&] {
      return rankedOf(t, gain(l, m.calls, m.calling), m.names.front(), m.names.size());
    });
}

void addSums(const Sums& s, Sums* to) {
  to->tfo += s.tfo;
  to->immediate += s.immediate;
  to->mismatch += s.mismatch;
  to->pairs += s.pairs;
}

// With traffic: the steps of lines to and from names that stay, from the
// kind before to the one the candidate gives.
[[gnu::always_inline]] inline void addLineSteps(const MoverLine* first, const MoverLine* last,
                                                const std::uint8_t* after, int sign, Sums* g) {
  Sums sums;  // in registers, where stores through g would be made for each line
  for (const MoverLine* line = first; line != last; ++line) {
    const std::int64_t calls = sign * line->calls;
    sums.add(stepAt(after, line->byte, line->steps), calls, line->calls > 0 ? sign : 0);
  }
  addSums(sums, g);
}

// What moving the movers' name i alone gains over its lines (and its line
// with itself).
Sums trafficSums(const Network& network, const Trial& t, const Movers& m, std::size_t i) {
  const MoverLine* lines = m.lines.data();
  Sums g;
  addLineSteps(lines + m.starts[i], lines + m.starts[i + 1], network.kinds().pairKinds(t.to), 1,
               &g);
  const std::int64_t self = network.selfCalls(m.names[i]);
  g.add(t.self, self, self > 0 ? 1 : 0);
  return g;
}

// What moving them all gains beyond their gains alone: a line between two
// of them is the pair of the configuration with itself, counted once (as
// local), not the pair of one that moves with one that stays.
Sums alongSums(const Network& network, const Trial& t, const Movers& m) {
  Sums g;
  const auto span = [](const std::vector<MoverLine>& lines) {
    return std::pair(lines.data(), lines.data() + lines.size());
  };
  const auto [local, localEnd] = span(m.alongAsLocal);
  const auto [distant, distantEnd] = span(m.alongAsDistant);
  const std::uint8_t* after = network.kinds().pairKinds(t.to);
  addLineSteps(local, localEnd, after, -1, &g);
  addLineSteps(distant, distantEnd, after, -1, &g);
  for (const MoverLine& line : m.alongAsLocal) g.add(t.self, line.calls, line.calls > 0 ? 1 : 0);
  return g;
}

template <class Keep>
void tryTraffic(const Network& network, const Trial& t, const Movers& m, bool groups, Keep* keep) {
  const auto offer = [&](const Sums& s, std::size_t name, std::size_t first, std::size_t count) {
    const Lead l{s.tfo, s.immediate};
    if (keep->mayKeep(l, name))
      keep->offer(l, name, [&] {
        return rankedOf(t, Gain{s.tfo, s.immediate, s.mismatch, s.pairs}, first, count);
      });
  };
  const bool together = groups && keep->mayKeepGroup(m.traffic);
  Sums all;  // the names' gains alone, then what moving together adds
  for (std::size_t i = 0; i < m.names.size(); ++i) {
    // No change of a name gains more than all its traffic.
    const std::size_t name = m.names[i];
    const bool alone = keep->mayKeepSingle(network.nameTraffic(name), name);
    if (!alone && !together) continue;
    const Sums s = trafficSums(network, t, m, i);
    if (alone) offer(s, name, name, 1);
    if (together) addSums(s, &all);
  }
  if (!together) return;
  addSums(alongSums(network, t, m), &all);
  offer(all, noName, m.names.front(), m.names.size());
}

// Every change from one place offered to keep: each name that moves, and
// all of them together where groups are asked and there are several.
template <class Keep>
void searchFrom(const Network& network, const SearchFrom& at, bool groups, Keep* keep) {
  const Movers m = moversOf(network, at);
  const std::vector<std::uint32_t>& candidates = network.table().candidates(at.origin);
  const std::vector<CandidateChange>& sides = network.table().changes(at.origin);
  const std::vector<OwnSteps>& steps = network.ownSteps(at);
  groups = groups && m.names.size() > 1;
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    if (candidates[i] == at.from) continue;  // the change it replaces
    const Trial t = trialOf(at, candidates[i], i, sides[i], steps[i]);
    if (network.traffic() != nullptr) {
      tryTraffic(network, t, m, groups, keep);
    } else {
      trySpread(network, t, m, groups, keep);
    }
  }
}

// A search from every place, on the jobs' threads with a keeper each, the
// keepers merged into the first.
template <class Keep, class MakeKeep>
Keep searchAll(const Network& network, const std::vector<SearchFrom>& from, MakeKeep makeKeep,
               const Progress& progress) {
  Workers& workers = network.workers();
  const unsigned jobs = workers.count();
  // A cache line or more each, so that no thread writes beside another's.
  struct alignas(64) Own {
    Keep keep;
  };
  std::vector<Own> keeps;
  for (unsigned t = 0; t < jobs; ++t) keeps.push_back({makeKeep()});
  std::atomic<std::size_t> done{0};
  onThreads(workers, from.size(), [&](std::size_t i, unsigned t) {
    searchFrom(network, from[i], true, &keeps[t].keep);
    const std::size_t count = ++done;
    if (t == 0) progress.at(static_cast<double>(count) / static_cast<double>(from.size()));
  });
  for (unsigned t = 1; t < jobs; ++t) keeps[0].keep.merge(keeps[t].keep);
  return std::move(keeps[0].keep);
}

// The lowest lead a change among the limit best may have; without traffic
// found by a pass over the leads alone (with traffic a lead costs as much
// as the whole gain).
Lead floorOf(const Network& network, const std::vector<SearchFrom>& from, std::size_t limit,
             std::vector<Lead>* ofName, const Progress& progress) {
  if (network.traffic() != nullptr) return Lead{};
  return searchAll<Bounds>(
             network, from, [&] { return Bounds(limit, ofName); }, progress)
      .floor();
}

}  // namespace

std::vector<Ranked> bestChanges(Network& network, std::size_t limit, const Progress& progress) {
  const std::vector<SearchFrom> from = network.searchFroms();
  network.prepare(from, progress.part(0, 0.5));
  const Lead floor = floorOf(network, from, limit, nullptr, progress.part(0.5, 0.75));
  return searchAll<Best>(
             network, from, [&] { return Best(limit, floor); }, progress.part(0.75, 1))
      .take();
}

FirstChanges firstChanges(Network& network, std::size_t limit, const Progress& progress) {
  const std::vector<SearchFrom> from = network.searchFroms();
  network.prepare(from, progress.part(0, 0.5));
  std::vector<Lead> ofName(network.entries().size());
  const Lead floor = floorOf(network, from, limit, &ofName, progress.part(0.5, 0.75));
  EachName each(std::move(ofName));
  Both both = searchAll<Both>(
      network, from, [&] { return Both(Best(limit, floor), &each); }, progress.part(0.75, 1));
  FirstChanges first{both.best().take(), {}, {}};
  each.take(&first.ofName, &first.has);
  return first;
}

}  // namespace tfo
