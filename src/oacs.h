// SPDX-License-Identifier: Apache-2.0
// The low- and high-mode rules, and the rule sequences that pick an
// optimised ACS when both sides may be modified.
#pragma once

#include <cstdint>
#include <string_view>

#include "tfo/tfo.h"
#include "trace.h"

namespace tfo {

int lowModeRule(DecisionNotes& notes, ModeSet localAcs, ModeSet distantAcs, ModeSet candidate,
                int rateKind);
int highModeRule(DecisionNotes& notes, ModeSet localAcs, ModeSet distantAcs, ModeSet candidate);

// The optimised ACS chosen from the candidates with at most limit modes, by
// the half-rate (rateKind 0) or full-rate (1) rules. Any other rate kind is
// an internal failure, noted in the notes, with no mode chosen.
ModeSet calc_OACS(DecisionNotes& notes, ModeSet candidates, std::int32_t limit,
                  std::int32_t rateKind);
ModeSet calc_OACS_FR(DecisionNotes& notes, ModeSet candidates, std::int32_t limit);
// The message of a point of the sequences that the rules never reach, 1 to 6,
// with its line end.
std::string_view pointMessage(int point);

ModeSet calc_OACS_HR(DecisionNotes& notes, ModeSet candidates, std::int32_t limit);

}  // namespace tfo
