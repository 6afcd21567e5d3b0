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

// Room in a row for columns: a few more than asked, as each step of the
// plan may add one, without doubling what a row holds.
void fitRow(std::vector<std::uint8_t>* row, std::size_t columns) {
  constexpr std::size_t spare = 32;  // bytes: 64 columns
  const std::size_t bytes = (columns + 1) / 2;
  if (bytes > row->capacity()) row->reserve(bytes + spare);
  row->resize(bytes, 0);
}

// Puts a column's kinds into a row whose later columns are still zero.
void setPairKinds(std::uint8_t* row, std::size_t j, std::uint8_t local, std::uint8_t distant) {
  row[j >> 1] |= static_cast<std::uint8_t>((local | distant << 2) << (4 * (j & 1)));
}

}  // namespace

void Kinds::fit(std::size_t configs) {
  rows_.resize(configs);
  known_.resize(configs, 0);
  self_.resize(configs, 0);
  selfKnown_.resize(configs, 0);
  calls_.resize(configs);
}

void Kinds::take(const std::vector<Verdict>& verdicts, const std::vector<std::size_t>& columns,
                 const std::vector<std::int64_t>& weights, Workers& workers) {
  const std::size_t count = columns.size();
  const auto kindOfPair = [&](std::size_t local, std::size_t distant) {
    return static_cast<std::uint8_t>(verdictKind(verdicts[local * count + distant]));
  };
  // A block of configurations at a time, so that the verdicts of a column
  // are read a cache line at a time.
  constexpr std::size_t block = 64;
  onThreads(workers, (count + block - 1) / block, [&](std::size_t b, unsigned) {
    const std::size_t first = b * block, last = std::min(count, first + block);
    std::array<std::uint8_t*, block> rows{};
    std::array<KindCalls, block> calls{};
    for (std::size_t u = first; u < last; ++u) {
      fitRow(&rows_[u], count);
      known_[u] = static_cast<std::uint32_t>(count);
      rows[u - first] = rows_[u].data();
    }
    for (std::size_t j = 0; j < count; ++j) {
      const std::size_t c = columns[j];
      for (std::size_t u = first; u < last; ++u) {
        const std::uint8_t local = kindOfPair(u, c), distant = kindOfPair(c, u);
        setPairKinds(rows[u - first], j, local, distant);
        calls[u - first].asLocal[local] += weights[c];
        calls[u - first].asDistant[distant] += weights[c];
      }
    }
    for (std::size_t u = first; u < last; ++u) {
      calls_[u] = calls[u - first];
      self_[u] = kindOfPair(u, u);
      selfKnown_[u] = 1;
    }
  });
}

void Kinds::extendOne(std::size_t u, const ConfigTable& table,
                      const std::vector<std::size_t>& columns,
                      const std::vector<std::int64_t>& weights) {
  const PairSide& side = table[u].side;
  const std::size_t known = known_[u];
  // Written through a plain pointer and summed here: the rows' own headers
  // and calls sit beside those of configurations other threads fill.
  fitRow(&rows_[u], columns.size());
  known_[u] = static_cast<std::uint32_t>(columns.size());
  std::uint8_t* const row = rows_[u].data();
  KindCalls calls = calls_[u];
  for (std::size_t j = known; j < columns.size(); ++j) {
    const PairSide& other = table[columns[j]].side;
    const std::int64_t weight = weights[columns[j]];
    const std::uint8_t local = kindOf(side, other), distant = kindOf(other, side);
    setPairKinds(row, j, local, distant);
    calls.asLocal[local] += weight;
    calls.asDistant[distant] += weight;
  }
  calls_[u] = calls;
  if (selfKnown_[u] == 0) self_[u] = kindOf(side, side), selfKnown_[u] = 1;
}

void Kinds::extend(const std::vector<std::size_t>& wanted, const ConfigTable& table,
                   const std::vector<std::size_t>& columns,
                   const std::vector<std::int64_t>& weights, Workers& workers,
                   const Progress& progress) {
  std::vector<std::size_t> lacking;
  std::size_t pairs = 0;  // to decide
  for (const std::size_t u : wanted) {
    if (known_[u] == columns.size()) continue;
    lacking.push_back(u);
    pairs += 2 * (columns.size() - known_[u]);
  }
  // Taken in blocks of some thousands of pairs, so that a column or two
  // more for each configuration, as a step of the plan adds, is not a
  // thread's turn a configuration.
  constexpr std::size_t blockPairs = 1 << 12;
  const std::size_t perBlock =
      lacking.empty() ? 1 : std::max<std::size_t>(1, blockPairs * lacking.size() / (pairs + 1));
  const std::size_t blocks = (lacking.size() + perBlock - 1) / perBlock;
  std::atomic<std::size_t> done{0};
  onThreads(workers, blocks, [&](std::size_t b, unsigned t) {
    const std::size_t first = b * perBlock, last = std::min(lacking.size(), first + perBlock);
    for (std::size_t i = first; i < last; ++i) extendOne(lacking[i], table, columns, weights);
    const std::size_t count = ++done;
    if (t == 0) progress.at(static_cast<double>(count) / static_cast<double>(blocks));
  });
}

void Kinds::reweigh(std::size_t column, std::int64_t delta) {
  for (std::size_t u = 0; u < calls_.size(); ++u) {
    if (known_[u] <= column) continue;
    const std::uint8_t both = pairKindsAt(rows_[u].data(), column);
    calls_[u].asLocal[both & 3] += delta;
    calls_[u].asDistant[both >> 2] += delta;
  }
}

}  // namespace tfo
