// SPDX-License-Identifier: Apache-2.0
// Operations on mode sets: counting, the highest and lowest mode, and the
// moves of the selection sequences. All of them can run when compiled, so
// that the sequences' results can be worked out in advance.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "tfo/tfo.h"

namespace tfo {

// Tables, as the machine need not have a popcount instruction: without it
// std::popcount is a call, almost three times slower (bench modeCounts); and
// the highest mode in one load, where the bit scan needs a test of the empty
// set (bench highestModes).
inline constexpr auto modeCountTable = [] {
  std::array<std::uint8_t, 256> counts{};
  for (unsigned set = 0; set < 256; ++set)
    counts[set] = static_cast<std::uint8_t>(std::popcount(set));
  return counts;
}();
inline constexpr auto highestModeTable = [] {
  std::array<std::uint8_t, 256> highest{};
  for (unsigned set = 0; set < 256; ++set)
    highest[set] = static_cast<std::uint8_t>(std::bit_floor(set));
  return highest;
}();

constexpr int nModes(ModeSet set) { return modeCountTable[set]; }
// The highest mode of the set, 0 for the empty set.
constexpr ModeSet findHighest(ModeSet set) { return highestModeTable[set]; }
// The lowest mode of the set, 0 for the empty set.
constexpr ModeSet findLowest(ModeSet set) { return static_cast<ModeSet>(set & -set); }

// Moves the mode from the candidates to the selection, when it is a candidate.
constexpr void selectMode(std::int32_t mode, ModeSet* candidates, ModeSet* selection) {
  if ((mode & *candidates) == 0) return;
  *candidates = static_cast<ModeSet>(*candidates & ~mode);
  *selection = static_cast<ModeSet>(*selection | mode);
}
// Removes the mode from the candidates.
constexpr void notInclude(std::int32_t mode, ModeSet* candidates) {
  *candidates = static_cast<ModeSet>(*candidates & ~mode);
}
constexpr void selectHighest(ModeSet* candidates, ModeSet* selection) {
  selectMode(findHighest(*candidates), candidates, selection);
}
constexpr void selectLowest(ModeSet* candidates, ModeSet* selection) {
  selectMode(findLowest(*candidates), candidates, selection);
}
// 1 when the selection holds limit modes, or all candidates would fit in it.
constexpr int ready(ModeSet candidates, ModeSet selection, std::int32_t limit) {
  const std::int64_t selected = nModes(selection);
  if (selected == limit) return 1;
  return selected + nModes(candidates) <= limit ? 1 : 0;
}

}  // namespace tfo
