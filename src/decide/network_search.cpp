// SPDX-License-Identifier: Apache-2.0
// The network's analysis: its names grouped into distinct configurations,
// each ordered pair decided once, each name's losses and best change, the
// best changes alone, and the greedy plan, each step the best change after
// those before it.
#include "decide/network_search.h"

#include <algorithm>
#include <optional>

#include "decide/network_search_changes.h"
#include "decide/network_search_figures.h"
#include "decide/tfo_decision.h"

namespace tfo {

namespace {

Verdict verdictOf(const PairSide& local, const PairSide& distant) {
  TfoConfig pair{};
  setSide(&pair, Side::local, local);
  setSide(&pair, Side::distant, distant);
  QuietNotes notes;  // a side the input gives never reaches a point or a failure
  return decideTfo(notes, &pair);
}

// The names a change moves.
std::vector<std::size_t> moversOf(const Network& network, const Ranked& r) {
  return network.moversFrom({r.from, r.origin, r.together ? Network::npos : r.name});
}

// What a change makes of the configuration, in words: the same for every
// name that takes one candidate of one origin.
NetworkChange changeWords(const Network& network, const Ranked& r) {
  const Config& origin = network.config(r.origin);
  const Config& to = network.config(r.to);
  const SideCandidate candidate = network.table().side(r.origin, r.candidate);
  const SideConfig given{origin.side.acs, origin.side.scs, origin.side.macs, origin.side.om};
  NetworkChange change;
  change.from = sideItems(origin.side, origin.form);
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
  return change;
}

// The change in words and figures, with the line where it is seen at work.
NetworkChange changeOf(const Network& network, const Ranked& r, NetworkChange change,
                       std::string pairLine) {
  const std::vector<std::size_t> movers = moversOf(network, r);
  for (const std::size_t name : movers) change.names.push_back(network.entries()[name].name);
  change.name = movers.size() == 1
                    ? change.names.front()
                    : "the " + std::to_string(movers.size()) + " names of " + change.from;
  change.pairLine = std::move(pairLine);
  change.tfoGained = network.figure(r.gain.tfo);
  change.immediateGained = network.figure(r.gain.immediate);
  change.mismatchGained = network.figure(r.gain.mismatch);
  change.callingPairsGained = r.gain.pairs;
  return change;
}
NetworkChange changeOf(const Network& network, const Ranked& r, std::string pairLine) {
  return changeOf(network, r, changeWords(network, r), std::move(pairLine));
}

// The network's calls of each kind and with TFO, as the change leaves them.
void setCallsAfter(Network& network, NetworkChange* change) {
  const std::array<Wide, verdictKindCount> calls = networkCalls(network);
  for (std::size_t k = 0; k < verdictKindCount; ++k)
    change->callsAfter[k] = network.figure(calls[k]);
  change->tfoAfter = network.figure(calls[0] + calls[1]);
}

// The configurations as given, in the report's order (their places in the
// table, which are also the report's), with their names and calls.
void listConfigurations(const Network& network, NetworkReport* report) {
  const std::size_t count = network.reported();
  // With traffic, each pair's calls summed from its names' pairs, and each
  // configuration's from the lines that touch its names.
  std::vector<std::int64_t> configurationTraffic(count, 0);
  report->withTraffic = network.traffic() != nullptr;
  if (report->withTraffic) {
    std::vector<std::pair<std::size_t, std::int64_t>> lines;
    lines.reserve(network.traffic()->size());
    for (const TrafficEntry& t : *network.traffic()) {
      const std::size_t l = network.holder(t.local), d = network.holder(t.distant);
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
  for (std::size_t c = 0; c < count; ++c) {
    const Config& config = network.config(c);
    NetworkConfiguration shown{
        config.side,
        config.form,
        sideItems(config.side, config.form),
        {},
        report->withTraffic ? Calls{configurationTraffic[c]} : network.callsOf(c)};
    for (const std::size_t name : network.namesOf(c))
      shown.names.push_back(network.entries()[name].name);
    report->configurations.push_back(std::move(shown));
  }
}

// Every pair decided once, on the jobs' threads, and the pairs and calls of
// each kind; the search takes their kinds.
void decidePairs(Network& network, NetworkReport* report) {
  const std::size_t count = network.reported();
  report->verdicts.resize(count * count);
  onThreads(network.workers(), count, [&](std::size_t l, unsigned) {
    for (std::size_t d = 0; d < count; ++d)
      report->verdicts[l * count + d] =
          verdictOf(report->configurations[l].side, report->configurations[d].side);
  });
  network.takeKinds(report->verdicts);
  // Each row's counts, then their sums.
  std::vector<std::array<long, verdictKindCount>> pairs(count);
  std::vector<std::array<Wide, verdictKindCount>> calls(count);
  onThreads(network.workers(), count, [&](std::size_t l, unsigned) {
    std::array<long, verdictKindCount> rowPairs{};
    std::array<Wide, verdictKindCount> rowCalls{};
    for (std::size_t d = 0; d < count; ++d) {
      const auto kind = static_cast<std::size_t>(verdictKind(report->verdicts[l * count + d]));
      ++rowPairs[kind];
      rowCalls[kind] += static_cast<Wide>(network.weight(d));
    }
    for (Wide& c : rowCalls) c *= network.weight(l);
    pairs[l] = rowPairs;
    calls[l] = rowCalls;
  });
  std::array<Wide, verdictKindCount> callsOfKind{};
  for (std::size_t l = 0; l < count; ++l) {
    for (std::size_t k = 0; k < verdictKindCount; ++k) {
      report->pairsOfKind[k] += pairs[l][k];
      if (!report->withTraffic) callsOfKind[k] += calls[l][k];
    }
  }
  for (const auto& [place, calls] : report->trafficCalls)
    callsOfKind[static_cast<std::size_t>(verdictKind(report->verdicts[place]))] += calls.millionths;
  for (std::size_t k = 0; k < verdictKindCount; ++k)
    report->callsOfKind[k] = network.figure(callsOfKind[k]);
  report->tfoCalls = network.figure(callsOfKind[0] + callsOfKind[1]);
}

// Each name's best change alone, into its place among the names; without
// traffic those of one configuration to another share the work of their
// lines.
void listChanges(const Network& network, const FirstChanges& first,
                 const std::vector<std::size_t>& rank, std::vector<NetworkName>* names) {
  std::vector<std::size_t> changed;
  for (std::size_t name = 0; name < first.has.size(); ++name)
    if (first.has[name] != 0) changed.push_back(name);
  const auto key = [&](std::size_t name) {
    return std::pair(first.ofName[name].from, first.ofName[name].to);
  };
  // The name is the last key, so that a key's names keep their order.
  std::sort(changed.begin(), changed.end(), [&](std::size_t a, std::size_t b) {
    return std::pair(key(a), a) < std::pair(key(b), b);
  });
  std::vector<std::size_t> starts;  // of each run of one key
  for (std::size_t i = 0; i < changed.size(); ++i)
    if (i == 0 || key(changed[i]) != key(changed[i - 1])) starts.push_back(i);
  starts.push_back(changed.size());
  // The longest runs first, so that no thread is left with one at the end.
  std::vector<std::size_t> runs(starts.size() - 1);
  for (std::size_t run = 0; run < runs.size(); ++run) runs[run] = run;
  const auto length = [&](std::size_t run) { return starts[run + 1] - starts[run]; };
  std::sort(runs.begin(), runs.end(), [&](std::size_t a, std::size_t b) {
    return length(a) != length(b) ? length(a) > length(b) : a < b;
  });
  onThreads(network.workers(), runs.size(), [&](std::size_t i, unsigned) {
    const std::size_t run = runs[i];
    const Ranked& r = first.ofName[changed[starts[run]]];
    std::optional<ShownLines> lines;
    if (network.traffic() == nullptr) lines.emplace(network, r.from, r.to);
    const NetworkChange words = changeWords(network, r);
    for (std::size_t at = starts[run]; at < starts[run + 1]; ++at) {
      const std::size_t name = changed[at];
      NetworkName& shown = (*names)[rank[name]];
      shown.hasChange = true;
      shown.change = changeOf(network, first.ofName[name], words,
                              lines ? lines->of(network.callsOfName(name))
                                    : showingLine(network, r.from, r.to, {name}));
    }
  });
}

// Each name's losses and its best change, those that lose most first.
void listNames(const Network& network, const FirstChanges& first, NetworkReport* report) {
  const std::vector<InventoryEntry>& entries = network.entries();
  std::vector<std::array<Wide, verdictKindCount>> calls(entries.size());
  constexpr std::size_t block = 256;
  inBlocks(network.workers(), entries.size(), block,
           [&](std::size_t name, unsigned) { calls[name] = nameCalls(network, name); });
  const auto lost = [&](std::size_t name) { return calls[name][2] + calls[name][3]; };
  std::vector<std::size_t> order(entries.size());
  for (std::size_t name = 0; name < order.size(); ++name) order[name] = name;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return lost(a) != lost(b) ? lost(a) > lost(b) : a < b;
  });
  // Each name written in its place, not moved there.
  std::vector<std::size_t> rank(entries.size());
  for (std::size_t at = 0; at < order.size(); ++at) rank[order[at]] = at;
  report->names.resize(entries.size());
  inBlocks(network.workers(), entries.size(), block, [&](std::size_t at, unsigned) {
    const std::size_t name = order[at];
    const std::array<Wide, verdictKindCount>& c = calls[name];
    NetworkName& shown = report->names[at];
    shown.name = entries[name].name;
    shown.items = entries[name].items;
    for (std::size_t k = 0; k < verdictKindCount; ++k) shown.callsOfKind[k] = network.figure(c[k]);
    shown.calls = network.figure(c[0] + c[1] + c[2] + c[3]);
    shown.lost = network.figure(lost(name));
  });
  listChanges(network, first, rank, &report->names);
}

}  // namespace

void analyseNetwork(const std::vector<InventoryEntry>& entries,
                    const std::vector<TrafficEntry>* traffic, const NetworkOptions& options,
                    NetworkReport* report) {
  Workers workers(options.jobs);
  Network network(entries, traffic, options, workers);
  report->named = entries.size();
  report->limit = options.limit;
  report->calls = network.total();
  listConfigurations(network, report);
  decidePairs(network, report);
  if (options.limit == 0) return;

  // The best changes, each alone, and each name's, from one search, whose
  // best is also the greedy sequence's first step; then its other steps.
  const Progress progress{options.progress, options.context};
  const double steps = static_cast<double>(options.limit + 1);
  const FirstChanges first = firstChanges(network, options.limit, progress.part(0, 1 / steps));
  listNames(network, first, report);
  for (const Ranked& r : first.best) {
    const std::vector<std::size_t> movers = moversOf(network, r);
    NetworkChange change = changeOf(network, r, showingLine(network, r.from, r.to, movers));
    network.move(movers, r.to);
    setCallsAfter(network, &change);
    network.move(movers, r.from);
    report->best.push_back(std::move(change));
  }
  std::vector<Ranked> found;
  for (std::size_t step = 0; step < options.limit; ++step) {
    if (step > 0)
      found = bestChanges(network, 1,
                          progress.part(static_cast<double>(step + 1) / steps,
                                        static_cast<double>(step + 2) / steps));
    const std::vector<Ranked>& best = step == 0 ? first.best : found;
    if (best.empty()) break;
    const Ranked& r = best.front();
    const std::vector<std::size_t> movers = moversOf(network, r);
    NetworkChange change = changeOf(network, r, showingLine(network, r.from, r.to, movers));
    network.move(movers, r.to);
    setCallsAfter(network, &change);
    report->greedy.push_back(std::move(change));
  }
}

}  // namespace tfo
