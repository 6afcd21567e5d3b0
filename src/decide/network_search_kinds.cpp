// SPDX-License-Identifier: Apache-2.0
// The kinds of a network's configurations against its columns, and their
// calls kept up to date.
#include "decide/network_search_kinds.h"

#include <algorithm>

#include "decide/tfo_decision.h"

namespace tfo {

namespace {

std::uint8_t kindOf(const PairSide& local, const PairSide& distant) {
  TfoConfig pair{};
  setSide(&pair, Side::local, local);
  setSide(&pair, Side::distant, distant);
  QuietNotes notes;  // a side the input gives never reaches a point or a failure
  return static_cast<std::uint8_t>(verdictKind(decideTfo(notes, &pair)));
}

// A configuration's kinds against a column, as local and as distant.
std::uint8_t bothOf(const PairSide& side, const PairSide& other) {
  return static_cast<std::uint8_t>(kindOf(side, other) | kindOf(other, side) << 2);
}

void addCalls(KindCalls* calls, std::uint8_t both, std::int64_t weight) {
  calls->asLocal[both & 3] += weight;
  calls->asDistant[both >> 2] += weight;
}

}  // namespace

void Kinds::fit(std::size_t configs) {
  rows_.fit(configs);
  self_.resize(configs, 0);
  selfKnown_.resize(configs, 0);
  calls_.resize(configs);
}

void Kinds::take(const std::vector<Verdict>& verdicts, const std::vector<std::size_t>& columns,
                 const std::vector<std::int64_t>& weights, Workers& workers) {
  const std::size_t count = columns.size(), bytes = (count + 1) / 2;
  const auto kindOfPair = [&](std::size_t local, std::size_t distant) {
    return static_cast<std::uint8_t>(verdictKind(verdicts[local * count + distant]));
  };
  // A block of configurations at a time, so that the verdicts of a column
  // are read a cache line at a time.
  constexpr std::size_t block = 64;
  onThreads(workers, (count + block - 1) / block, [&](std::size_t b, unsigned) {
    const std::size_t first = b * block, last = std::min(count, first + block);
    std::vector<std::uint8_t> rows((last - first) * bytes, 0);
    std::array<KindCalls, block> calls{};
    for (std::size_t j = 0; j < count; ++j) {
      const std::size_t c = columns[j];
      for (std::size_t u = first; u < last; ++u) {
        const auto both = static_cast<std::uint8_t>(kindOfPair(u, c) | kindOfPair(c, u) << 2);
        setPairKinds(rows.data() + (u - first) * bytes, j, both);
        addCalls(&calls[u - first], both, weights[c]);
      }
    }
    for (std::size_t u = first; u < last; ++u) {
      rows_.share(u, rows.data() + (u - first) * bytes, count);
      calls_[u] = calls[u - first];
      self_[u] = kindOfPair(u, u);
      selfKnown_[u] = 1;
    }
  });
}

void Kinds::extend(const std::vector<std::size_t>& wanted, const ConfigTable& table,
                   const std::vector<std::size_t>& columns,
                   const std::vector<std::int64_t>& weights, Workers& workers,
                   const Progress& progress) {
  // Those without kinds get a whole row; those with some, the columns
  // they lack.
  std::vector<std::size_t> fresh;
  std::vector<RowGrowth> growths;
  std::size_t growing = 0;  // columns to decide for them
  for (const std::size_t u : wanted) {
    const std::size_t known = rows_.columns(u);
    if (known == columns.size()) continue;
    if (known == 0) {
      fresh.push_back(u);
    } else {
      growths.push_back({u, {}});
      growing += columns.size() - known;
    }
  }
  // Taken in blocks of some thousands of pairs, so that a column or two
  // more for each configuration, as a step of the plan adds, is not a
  // thread's turn a configuration.
  constexpr std::size_t blockPairs = 1 << 12;
  const auto blockOf = [&](std::size_t pairsEach) {
    return std::max<std::size_t>(1, blockPairs / std::max<std::size_t>(1, pairsEach));
  };
  const std::size_t lacking = fresh.size() + growths.size();
  std::atomic<std::size_t> done{0};
  const auto count = [&](unsigned t) {
    const std::size_t n = ++done;
    if (t == 0 && n % 64 == 0) progress.at(static_cast<double>(n) / static_cast<double>(lacking));
  };
  // Each thread's row as it is decided; the calls summed apart from those
  // of configurations other threads fill.
  std::vector<std::vector<std::uint8_t>> scratch(workers.count());
  inBlocks(workers, fresh.size(), blockOf(2 * columns.size()), [&](std::size_t i, unsigned t) {
    const std::size_t u = fresh[i];
    const PairSide& side = table[u].side;
    std::vector<std::uint8_t>& row = scratch[t];
    row.assign((columns.size() + 1) / 2, 0);
    KindCalls calls = calls_[u];
    for (std::size_t j = 0; j < columns.size(); ++j) {
      const std::uint8_t both = bothOf(side, table[columns[j]].side);
      setPairKinds(row.data(), j, both);
      addCalls(&calls, both, weights[columns[j]]);
    }
    rows_.share(u, row.data(), columns.size());
    calls_[u] = calls;
    if (selfKnown_[u] == 0) self_[u] = kindOf(side, side), selfKnown_[u] = 1;
    count(t);
  });
  const std::size_t growingEach = growing / std::max<std::size_t>(1, growths.size());
  inBlocks(workers, growths.size(), blockOf(2 * growingEach), [&](std::size_t i, unsigned t) {
    RowGrowth& growth = growths[i];
    const PairSide& side = table[growth.config].side;
    KindCalls calls = calls_[growth.config];
    for (std::size_t j = rows_.columns(growth.config); j < columns.size(); ++j) {
      const std::uint8_t both = bothOf(side, table[columns[j]].side);
      growth.kinds.push_back(both);
      addCalls(&calls, both, weights[columns[j]]);
    }
    calls_[growth.config] = calls;
    count(t);
  });
  rows_.grow(&growths);
}

void Kinds::reweigh(std::size_t column, std::int64_t delta) {
  for (std::size_t u = 0; u < calls_.size(); ++u)
    if (rows_.columns(u) > column) addCalls(&calls_[u], pairKindsAt(rows_.of(u), column), delta);
}

}  // namespace tfo
