// SPDX-License-Identifier: Apache-2.0
// The kinds the search needs, kept: each configuration's kind as local and
// as distant against every configuration that has been in the network (the
// columns, in the order they came) and against itself, and the calls of
// each kind it has against the network as it stands, which a move updates
// in place for the two columns it touches rather than summing them again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "decide/network_search_candidates.h"
#include "decide/network_search_threads.h"
#include "tfo/tfo.h"

namespace tfo {

// The calls of each kind one configuration has against the network's
// configurations as they stand, as local and as distant (each pair of
// names the product of their calls; with traffic, unused).
struct KindCalls {
  std::array<std::int64_t, verdictKindCount> asLocal{}, asDistant{};
  std::int64_t tfo() const { return asLocal[0] + asLocal[1] + asDistant[0] + asDistant[1]; }
  std::int64_t immediate() const { return asLocal[0] + asDistant[0]; }
};

class Kinds {
 public:
  // Room for the table's configurations.
  void fit(std::size_t configs);

  const std::vector<std::uint8_t>& asLocal(std::size_t u) const { return asLocal_[u]; }
  const std::vector<std::uint8_t>& asDistant(std::size_t u) const { return asDistant_[u]; }
  std::uint8_t self(std::size_t u) const { return self_[u]; }
  const KindCalls& calls(std::size_t u) const { return calls_[u]; }

  // The kinds of the configurations first in the table (as many as the
  // columns, in the table's order, which is the report's), from their
  // pairs' verdicts in the report.
  void take(const std::vector<Verdict>& verdicts, const std::vector<std::size_t>& columns,
            const std::vector<std::int64_t>& weights, Workers& workers);

  // The kinds of each wanted configuration against the columns it lacks,
  // decided, and their calls added (weights by configuration).
  void extend(const std::vector<std::size_t>& wanted, const ConfigTable& table,
              const std::vector<std::size_t>& columns, const std::vector<std::int64_t>& weights,
              Workers& workers, const Progress& progress);

  // The calls of one column changed by delta.
  void reweigh(std::size_t column, std::int64_t delta);

 private:
  void extendOne(std::size_t u, const ConfigTable& table, const std::vector<std::size_t>& columns,
                 const std::vector<std::int64_t>& weights);

  std::vector<std::vector<std::uint8_t>> asLocal_, asDistant_;
  std::vector<std::uint8_t> self_;
  std::vector<char> selfKnown_;
  std::vector<KindCalls> calls_;
};

}  // namespace tfo
