// SPDX-License-Identifier: Apache-2.0
// The low- and high-mode rules, and the rule sequences that pick an
// optimised ACS when both sides may be modified.
#pragma once

#include <cstdint>

#include "tfo/tfo.h"

namespace tfo {

int lowModeRule(ModeSet localAcs, ModeSet distantAcs, ModeSet candidate, int rateKind);
int highModeRule(ModeSet localAcs, ModeSet distantAcs, ModeSet candidate);

// The optimised ACS chosen from the candidates with at most limit modes, by
// the half-rate (rateKind 0) or full-rate (1) rules.
ModeSet calc_OACS(ModeSet candidates, std::int32_t limit, std::int32_t rateKind);
ModeSet calc_OACS_FR(ModeSet candidates, std::int32_t limit);
ModeSet calc_OACS_HR(ModeSet candidates, std::int32_t limit);

}  // namespace tfo
