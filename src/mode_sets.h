// SPDX-License-Identifier: Apache-2.0
// Operations on mode sets: counting, the highest and lowest mode, and the
// moves of the selection sequences.
#pragma once

#include <cstdint>

#include "tfo/tfo.h"

namespace tfo {

int nModes(ModeSet set);
ModeSet findHighest(ModeSet set);  // the highest mode of the set, 0 for the empty set
ModeSet findLowest(ModeSet set);   // the lowest mode of the set, 0 for the empty set
// Moves the mode from the candidates to the selection, when it is a candidate.
void selectMode(std::int32_t mode, ModeSet* candidates, ModeSet* selection);
// Removes the mode from the candidates.
void notInclude(std::int32_t mode, ModeSet* candidates);
void selectHighest(ModeSet* candidates, ModeSet* selection);
void selectLowest(ModeSet* candidates, ModeSet* selection);
// 1 when the selection holds limit modes, or all candidates would fit in it.
int ready(ModeSet candidates, ModeSet selection, std::int32_t limit);

}  // namespace tfo
