// SPDX-License-Identifier: Apache-2.0
// The kinds of a network's configurations against its columns, and their
// calls kept up to date.
#include "decide/network_search_kinds.h"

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

}  // namespace

void Kinds::fit(std::size_t configs) {
  asLocal_.resize(configs);
  asDistant_.resize(configs);
  self_.resize(configs, 0);
  selfKnown_.resize(configs, 0);
  calls_.resize(configs);
}

void Kinds::take(const std::vector<Verdict>& verdicts, const std::vector<std::size_t>& placeOf,
                 const std::vector<std::size_t>& columns, const std::vector<std::int64_t>& weights,
                 unsigned jobs) {
  const std::size_t count = columns.size();
  const auto kind = [&](std::size_t local, std::size_t distant) {
    return static_cast<std::uint8_t>(
        verdictKind(verdicts[placeOf[local] * count + placeOf[distant]]));
  };
  onThreads(jobs, count, [&](std::size_t u, unsigned) {
    asLocal_[u].resize(count);
    asDistant_[u].resize(count);
    std::uint8_t* const asLocal = asLocal_[u].data();
    std::uint8_t* const asDistant = asDistant_[u].data();
    KindCalls calls;
    for (std::size_t j = 0; j < count; ++j) {
      calls.asLocal[asLocal[j] = kind(u, columns[j])] += weights[columns[j]];
      calls.asDistant[asDistant[j] = kind(columns[j], u)] += weights[columns[j]];
    }
    calls_[u] = calls;
    self_[u] = kind(u, u);
    selfKnown_[u] = 1;
  });
}

void Kinds::extendOne(std::size_t u, const ConfigTable& table,
                      const std::vector<std::size_t>& columns,
                      const std::vector<std::int64_t>& weights) {
  const PairSide& side = table[u].side;
  const std::size_t known = asLocal_[u].size();
  // Written through plain pointers and summed here: the rows' own headers
  // and calls sit beside those of configurations other threads fill.
  asLocal_[u].resize(columns.size());
  asDistant_[u].resize(columns.size());
  std::uint8_t* const asLocal = asLocal_[u].data();
  std::uint8_t* const asDistant = asDistant_[u].data();
  KindCalls calls = calls_[u];
  for (std::size_t j = known; j < columns.size(); ++j) {
    const PairSide& other = table[columns[j]].side;
    const std::int64_t weight = weights[columns[j]];
    calls.asLocal[asLocal[j] = kindOf(side, other)] += weight;
    calls.asDistant[asDistant[j] = kindOf(other, side)] += weight;
  }
  calls_[u] = calls;
  if (selfKnown_[u] == 0) self_[u] = kindOf(side, side), selfKnown_[u] = 1;
}

void Kinds::extend(const std::vector<std::size_t>& wanted, const ConfigTable& table,
                   const std::vector<std::size_t>& columns,
                   const std::vector<std::int64_t>& weights, unsigned jobs,
                   const Progress& progress) {
  std::vector<std::size_t> lacking;
  for (const std::size_t u : wanted)
    if (asLocal_[u].size() < columns.size()) lacking.push_back(u);
  std::atomic<std::size_t> done{0};
  onThreads(jobs, lacking.size(), [&](std::size_t i, unsigned t) {
    extendOne(lacking[i], table, columns, weights);
    const std::size_t count = ++done;
    if (t == 0 && count % 64 == 0)
      progress.at(static_cast<double>(count) / static_cast<double>(lacking.size()));
  });
}

void Kinds::reweigh(std::size_t column, std::int64_t delta) {
  for (std::size_t u = 0; u < calls_.size(); ++u) {
    if (asLocal_[u].size() <= column) continue;
    calls_[u].asLocal[asLocal_[u][column]] += delta;
    calls_[u].asDistant[asDistant_[u][column]] += delta;
  }
}

}  // namespace tfo
