// SPDX-License-Identifier: Apache-2.0
// The kinds the search needs, kept: each configuration's kind as local and
// as distant against every configuration that has been in the network (the
// columns, in the order they came) and against itself, and the calls of
// each kind it has against the network as it stands, which a move updates
// in place for the two columns it touches rather than summing them again.
// A configuration's kinds against a column take four bits (its kind as
// local in the low two, as distant in the high two), two columns a byte:
// the rows of every candidate against every column are most of a large
// network's memory.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "decide/network_search_candidates.h"
#include "decide/network_search_gain.h"
#include "decide/network_search_kinds_rows.h"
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

// A column's kinds as local and as distant together (local | distant << 2).
inline std::uint8_t pairKindsAt(const std::uint8_t* row, std::size_t j) {
  return (row[j >> 1] >> (4 * (j & 1))) & 0xF;
}

// One configuration's kinds against the columns, as local or as distant.
class KindsAs {
 public:
  KindsAs(const std::uint8_t* row, unsigned shift) : row_(row), shift_(shift) {}
  std::uint8_t operator[](std::size_t j) const { return (pairKindsAt(row_, j) >> shift_) & 3; }

 private:
  const std::uint8_t* row_;
  unsigned shift_;
};

// The step from a kind to a column's kind as local or as distant in a row,
// by the byte that holds it: for each kind before and each place of the
// two bits in a byte (its shift over two), the steps of all 256 bytes.
inline constexpr auto byteStepTable = [] {
  std::array<Step, 4 * 4 * 256> table{};
  for (std::uint8_t before = 0; before < 4; ++before)
    for (unsigned place = 0; place < 4; ++place)
      for (unsigned byte = 0; byte < 256; ++byte)
        table[(before * 4 + place) * 256 + byte] =
            stepOf(before, static_cast<std::uint8_t>((byte >> (2 * place)) & 3));
  return table;
}();

// Where the step of a pair from its kind before to its configuration's
// kind against column j (as local or as distant) is found in any row:
// found once for what reads it in many rows.
struct StepPlace {
  std::uint32_t byte;
  std::uint16_t steps;  // the part of byteStepTable
};
inline StepPlace stepPlace(std::size_t j, bool asLocal, std::uint8_t before) {
  const unsigned place = 2 * (j & 1) + (asLocal ? 0 : 1);
  return {static_cast<std::uint32_t>(j >> 1),
          static_cast<std::uint16_t>((before * 4 + place) * 256)};
}
inline const Step& stepAt(const std::uint8_t* row, std::uint32_t byte, std::uint16_t steps) {
  return byteStepTable[steps + row[byte]];
}

// The steps of a pair as local and of its pair as distant together, by
// their kinds before and after (each local | distant << 2).
inline constexpr auto pairStepTable = [] {
  std::array<Step, 256> table{};
  for (std::uint8_t before = 0; before < 16; ++before) {
    for (std::uint8_t after = 0; after < 16; ++after) {
      const Step l = stepOf(before & 3, after & 3), d = stepOf(before >> 2, after >> 2);
      table[before << 4 | after] = {static_cast<std::int8_t>(l.tfo + d.tfo),
                                    static_cast<std::int8_t>(l.immediate + d.immediate),
                                    static_cast<std::int8_t>(l.mismatch + d.mismatch),
                                    static_cast<std::int8_t>(l.pairs + d.pairs)};
    }
  }
  return table;
}();
inline const Step& pairStepFrom(std::uint8_t before, std::uint8_t after) {
  return pairStepTable[before << 4 | after];
}

class Kinds {
 public:
  // Room for the table's configurations.
  void fit(std::size_t configs);

  KindsAs asLocal(std::size_t u) const { return {rows_.of(u), 0}; }
  KindsAs asDistant(std::size_t u) const { return {rows_.of(u), 2}; }
  // Both, two columns a byte (pairKindsAt reads one).
  const std::uint8_t* pairKinds(std::size_t u) const { return rows_.of(u); }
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
  KindRows rows_;
  std::vector<std::uint8_t> self_;
  std::vector<char> selfKnown_;
  std::vector<KindCalls> calls_;
};

}  // namespace tfo
