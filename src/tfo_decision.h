// SPDX-License-Identifier: Apache-2.0
// The TFO decision: the pair classes, the immediate and optimised sets, the
// acceptability tests and the verdict.
#pragma once

#include <cstdint>

#include "pair_classes.h"
#include "tfo/tfo.h"
#include "trace.h"

namespace tfo {

// Decides a pair the input reader accepted and fills iACS, oACS, cSCS and
// cMACS; prints nothing. Every function here notes its steps, point
// messages and internal failures in the notes it is handed; after a failure
// the verdict and sets mean nothing.
Verdict decideTfo(DecisionNotes& notes, TfoConfig* config);

int determine_IACS(DecisionNotes& notes, TfoConfig* config);
int determine_OACS(DecisionNotes& notes, TfoConfig* config);
int calc_OACS_case1(DecisionNotes& notes, TfoConfig* config);
int calc_OACS_case2(DecisionNotes& notes, TfoConfig* config);
// 1 when the candidate is a lower part of the reference: not empty, and the
// reference with some of its highest modes removed.
int contiguous_subset(ModeSet candidate, ModeSet reference);
// The candidate cut from the top until it is a lower part of the local and
// the distant set (a flag of 1 waives that side) with at most limit modes.
ModeSet contiguous_subset_selection(DecisionNotes& notes, ModeSet candidate, int localFlag,
                                    int distantFlag, ModeSet localSet, ModeSet distantSet,
                                    int limit);
// The same worked out at once, as the decision takes it when untraced, and
// mode by mode, as the trace follows it.
ModeSet lowerPartCut(ModeSet candidate, int localFlag, int distantFlag, ModeSet localSet,
                     ModeSet distantSet, int limit);
ModeSet lowerPartCutByModes(DecisionNotes& notes, ModeSet candidate, int localFlag, int distantFlag,
                            ModeSet localSet, ModeSet distantSet, int limit);
int acceptable(DecisionNotes& notes, TfoConfig* config, ModeSet candidate);
int FR_HR_matching(DecisionNotes& notes, TfoConfig* config);

}  // namespace tfo
