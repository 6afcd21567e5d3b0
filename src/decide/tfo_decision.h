// SPDX-License-Identifier: Apache-2.0
// The TFO decision: the pair classes, the immediate and optimised sets, the
// acceptability tests and the verdict.
#pragma once

#include <cstdint>

#include "decide/pair_classes.h"
#include "decide/trace.h"
#include "tfo/tfo.h"

namespace tfo {

// Decides a pair the input reader accepted and fills iACS, oACS, cSCS and
// cMACS; prints nothing. Every function here notes its steps, point
// messages and internal failures in the notes it is handed; after a failure
// the verdict and sets mean nothing.
template <class Notes>
Verdict decideTfo(Notes& notes, TfoConfig* config);

template <class Notes>
int determine_IACS(Notes& notes, TfoConfig* config);
template <class Notes>
int determine_OACS(Notes& notes, TfoConfig* config);
template <class Notes>
int calc_OACS_case1(Notes& notes, TfoConfig* config);
template <class Notes>
int calc_OACS_case2(Notes& notes, TfoConfig* config);
// 1 when the candidate is a lower part of the reference: not empty, and the
// reference with some of its highest modes removed.
int contiguous_subset(ModeSet candidate, ModeSet reference);
// The candidate cut from the top until it is a lower part of the local and
// the distant set (a flag of 1 waives that side) with at most limit modes.
template <class Notes>
ModeSet contiguous_subset_selection(Notes& notes, ModeSet candidate, int localFlag, int distantFlag,
                                    ModeSet localSet, ModeSet distantSet, int limit);
// The same worked out at once, as the decision takes it when untraced, and
// mode by mode, as the trace follows it.
ModeSet lowerPartCut(ModeSet candidate, int localFlag, int distantFlag, ModeSet localSet,
                     ModeSet distantSet, int limit);
template <class Notes>
ModeSet lowerPartCutByModes(Notes& notes, ModeSet candidate, int localFlag, int distantFlag,
                            ModeSet localSet, ModeSet distantSet, int limit);
template <class Notes>
int acceptable(Notes& notes, TfoConfig* config, ModeSet candidate);
template <class Notes>
int FR_HR_matching(Notes& notes, TfoConfig* config);

// Made once, in the decision's own files, for both kinds of notes.
extern template Verdict decideTfo(DecisionNotes&, TfoConfig*);
extern template Verdict decideTfo(QuietNotes&, TfoConfig*);
extern template int determine_IACS(DecisionNotes&, TfoConfig*);
extern template int determine_IACS(QuietNotes&, TfoConfig*);
extern template int determine_OACS(DecisionNotes&, TfoConfig*);
extern template int determine_OACS(QuietNotes&, TfoConfig*);
extern template int calc_OACS_case1(DecisionNotes&, TfoConfig*);
extern template int calc_OACS_case1(QuietNotes&, TfoConfig*);
extern template int calc_OACS_case2(DecisionNotes&, TfoConfig*);
extern template int calc_OACS_case2(QuietNotes&, TfoConfig*);
extern template ModeSet contiguous_subset_selection(DecisionNotes&, ModeSet, int, int, ModeSet,
                                                    ModeSet, int);
extern template ModeSet contiguous_subset_selection(QuietNotes&, ModeSet, int, int, ModeSet,
                                                    ModeSet, int);
extern template ModeSet lowerPartCutByModes(DecisionNotes&, ModeSet, int, int, ModeSet, ModeSet,
                                            int);
extern template ModeSet lowerPartCutByModes(QuietNotes&, ModeSet, int, int, ModeSet, ModeSet, int);
extern template int acceptable(DecisionNotes&, TfoConfig*, ModeSet);
extern template int acceptable(QuietNotes&, TfoConfig*, ModeSet);
extern template int FR_HR_matching(DecisionNotes&, TfoConfig*);
extern template int FR_HR_matching(QuietNotes&, TfoConfig*);

}  // namespace tfo
