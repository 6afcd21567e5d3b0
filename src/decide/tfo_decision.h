// SPDX-License-Identifier: Apache-2.0
// The TFO decision: the pair classes, the immediate and optimised sets, the
// acceptability tests and the verdict.
#pragma once

#include <cstdint>

#include "decide/pair_classes.h"
#include "decide/trace.h"
#include "read/mode_sets.h"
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
// The modes below the lowest one where the candidate and the set differ: all
// of them when they do not differ (the borrow of 0 - 1 sets every bit).
constexpr unsigned belowFirstDifference(ModeSet candidate, ModeSet set) {
  const unsigned differ = static_cast<unsigned>(candidate ^ set);
  return (differ & (0u - differ)) - 1u;
}

// A cut of the candidate is a lower part of a set while the candidate agrees
// with it up to the cut's highest mode: below their lowest difference. Then
// the lowest limit of what is left.
[[gnu::always_inline]] inline ModeSet lowerPartCut(ModeSet candidate, int localFlag,
                                                   int distantFlag, ModeSet localSet,
                                                   ModeSet distantSet, int limit) {
  unsigned kept = candidate;
  if (localFlag == 0) kept &= belowFirstDifference(candidate, localSet);
  if (distantFlag == 0) kept &= belowFirstDifference(candidate, distantSet);
  if (limit <= 0 || (kept == 0 && (localFlag == 0 || distantFlag == 0))) return 0;
  while (nModes(static_cast<ModeSet>(kept)) > limit)
    kept &= ~unsigned{findHighest(static_cast<ModeSet>(kept))};
  return static_cast<ModeSet>(kept);
}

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
