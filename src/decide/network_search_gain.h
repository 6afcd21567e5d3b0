// SPDX-License-Identifier: Apache-2.0
// The gain of a change, as changes rank: what each pair of names gains
// when its kind goes from one to another, the sums of those over the pairs
// a change touches, and a change found, in ranking order.
#pragma once

#include <array>
#include <cstdint>
#include <tuple>

#include "decide/network_search_calls.h"
#include "tfo/tfo.h"

namespace tfo {

// What one pair of names gains when its kind goes from one to another, in
// the order changes rank by: TFO, immediate TFO, leaving "not possible" for
// "mismatch"; then its kind better (1) or worse (-1).
struct Step {
  std::int8_t tfo, immediate, mismatch, pairs;
};

constexpr std::uint8_t mismatchKind = 2, notPossibleKind = 3;
constexpr bool givesTfo(std::uint8_t kind) { return kind <= 1; }
constexpr bool givesImmediate(std::uint8_t kind) { return kind == 0; }

constexpr Step stepOf(std::uint8_t from, std::uint8_t to) {
  return {static_cast<std::int8_t>(givesTfo(to) - givesTfo(from)),
          static_cast<std::int8_t>(givesImmediate(to) - givesImmediate(from)),
          static_cast<std::int8_t>((from == notPossibleKind && to == mismatchKind ? 1 : 0) -
                                   (from == mismatchKind && to == notPossibleKind ? 1 : 0)),
          static_cast<std::int8_t>(from > to   ? 1
                                   : from < to ? -1
                                               : 0)};
}

// Each step by its kinds before and after.
inline constexpr auto stepTable = [] {
  std::array<Step, verdictKindCount * verdictKindCount> table{};
  for (std::uint8_t from = 0; from < verdictKindCount; ++from)
    for (std::uint8_t to = 0; to < verdictKindCount; ++to)
      table[from * verdictKindCount + to] = stepOf(from, to);
  return table;
}();
inline const Step& stepFrom(std::uint8_t from, std::uint8_t to) {
  return stepTable[from * verdictKindCount + to];
}

// Whether a pair's step gains, in the order changes rank by.
inline bool gains(const Step& s) {
  return s.tfo != 0 ? s.tfo > 0 : s.immediate != 0 ? s.immediate > 0 : s.mismatch > 0;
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
  bool positive() const {
    return tfo != 0 ? tfo > 0 : immediate != 0 ? immediate > 0 : mismatch > 0;
  }
};

// The first two figures of a gain, which a change's place in the ranking
// mostly comes from: both are known before the rest is worked out.
struct Lead {
  Wide tfo = 0, immediate = 0;
  friend auto operator<=>(const Lead&, const Lead&) = default;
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
  Lead lead() const { return {gain.tfo, gain.immediate}; }
};

}  // namespace tfo
