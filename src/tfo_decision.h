// SPDX-License-Identifier: Apache-2.0
// The TFO decision: the pair classes, the immediate and optimised sets, the
// acceptability tests and the verdict.
#pragma once

#include <cstdint>

#include "pair_classes.h"
#include "tfo/tfo.h"

namespace tfo {

// Decides a pair the input reader accepted and fills iACS, oACS, cSCS and
// cMACS; prints nothing.
Verdict decideTfo(TfoConfig* config);
// decideTfo, then the verdict printed; 1 for the AMR-WB classes, else 0.
int tfo_decision_main(TfoConfig* config);

int determine_IACS(TfoConfig* config);
int determine_OACS(TfoConfig* config);
int calc_OACS_case1(TfoConfig* config);
int calc_OACS_case2(TfoConfig* config);
// 1 when the candidate is a lower part of the reference: not empty, and the
// reference with some of its highest modes removed.
int contiguous_subset(ModeSet candidate, ModeSet reference);
// The candidate cut from the top until it is a lower part of the local and
// the distant set (a flag of 1 waives that side) with at most limit modes.
ModeSet contiguous_subset_selection(ModeSet candidate, int localFlag, int distantFlag,
                                    ModeSet localSet, ModeSet distantSet, int limit);
int acceptable(TfoConfig* config, ModeSet candidate);
int FR_HR_matching(TfoConfig* config);

}  // namespace tfo
