// SPDX-License-Identifier: Apache-2.0
// The mode-set primitives.
#include "mode_sets.h"

#include <array>
#include <bit>

namespace tfo {

namespace {

constexpr auto modeCounts = [] {
  std::array<std::uint8_t, 256> counts{};
  for (int set = 0; set < 256; ++set)
    counts[set] = static_cast<std::uint8_t>(std::popcount(static_cast<unsigned>(set)));
  return counts;
}();

constexpr auto highestModes = [] {
  std::array<std::uint8_t, 256> highest{};
  for (unsigned set = 0; set < 256; ++set)
    highest[set] = static_cast<std::uint8_t>(std::bit_floor(set));
  return highest;
}();

}  // namespace

// A table, as the machine need not have a popcount instruction: without it
// std::popcount is a call, almost three times slower (bench modeCounts).
int nModes(ModeSet set) { return modeCounts[set]; }

// A table too: one load, where the bit scan needs a test of the empty set.
ModeSet findHighest(ModeSet set) { return highestModes[set]; }

ModeSet findLowest(ModeSet set) { return static_cast<ModeSet>(set & -set); }

void selectMode(std::int32_t mode, ModeSet* candidates, ModeSet* selection) {
  if ((mode & *candidates) == 0) return;
  *candidates = static_cast<ModeSet>(*candidates & ~mode);
  *selection = static_cast<ModeSet>(*selection | mode);
}

void notInclude(std::int32_t mode, ModeSet* candidates) {
  *candidates = static_cast<ModeSet>(*candidates & ~mode);
}

void selectHighest(ModeSet* candidates, ModeSet* selection) {
  selectMode(findHighest(*candidates), candidates, selection);
}

void selectLowest(ModeSet* candidates, ModeSet* selection) {
  selectMode(findLowest(*candidates), candidates, selection);
}

int ready(ModeSet candidates, ModeSet selection, std::int32_t limit) {
  const std::int64_t selected = nModes(selection);
  if (selected == limit) return 1;
  return selected + nModes(candidates) <= limit ? 1 : 0;
}

}  // namespace tfo
