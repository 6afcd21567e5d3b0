// SPDX-License-Identifier: Apache-2.0
// The immediate and optimised ACS of an AMR pair and the acceptability of a
// set, for either kind of notes. Every function notes its steps and internal
// failures in the notes it is handed; after a failure the sets mean nothing.
#pragma once

#include <algorithm>

#include "decide/items.h"
#include "decide/oacs.h"
#include "decide/pair_classes.h"
#include "decide/trace.h"
#include "read/mode_sets.h"
#include "tfo/tfo.h"

namespace tfo {

// Runs in every round of every cut: the candidate is not empty and is the
// reference cut just above the candidate's highest mode.
[[gnu::always_inline]] constexpr bool isLowerPart(ModeSet candidate, ModeSet reference) {
  if (candidate == 0) return false;
  const unsigned below = (findHighest(candidate) << 1) - 1u;
  return candidate == (reference & below);
}

// 1 when the candidate is a lower part of the reference: not empty, and the
// reference with some of its highest modes removed.
constexpr int contiguous_subset(ModeSet candidate, ModeSet reference) {
  return isLowerPart(candidate, reference) ? 1 : 0;
}

// The modes below the lowest one where the candidate and the set differ: all
// of them when they do not differ (the borrow of 0 - 1 sets every bit).
constexpr unsigned belowFirstDifference(ModeSet candidate, ModeSet set) {
  const unsigned differ = static_cast<unsigned>(candidate ^ set);
  return (differ & (0u - differ)) - 1u;
}

// The candidate cut from the top until it is a lower part of the local and
// the distant set (a flag of 1 waives that side) with at most limit modes,
// worked out at once: a cut of the candidate is a lower part of a set while
// the candidate agrees with it up to the cut's highest mode, below their
// lowest difference; then the lowest limit of what is left.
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

// The cut, noted with what it was given: the trace follows it mode by mode.
template <class Notes>
ModeSet contiguous_subset_selection(Notes& n, ModeSet candidate, int localFlag, int distantFlag,
                                    ModeSet localSet, ModeSet distantSet, int limit) {
  n.note(StepKind::cut, nullptr, 0, false, candidate, localFlag, distantFlag, localSet, distantSet,
         limit);
  return lowerPartCut(candidate, localFlag, distantFlag, localSet, distantSet, limit);
}

template <class Notes>
int determine_IACS(Notes& n, TfoConfig* c) {
  c->cSCS = c->l_SCS & c->d_SCS;
  c->cMACS = std::min(c->l_MACS, c->d_MACS);
  const ModeSet common = c->l_ACS & c->d_ACS;
  n.note(StepKind::immediateCut, c);
  c->iACS = contiguous_subset_selection(n, common, 0, 0, c->l_ACS, c->d_ACS, c->cMACS);
  n.note(StepKind::iacs, c);
  return 0;
}

// oACS when one side at most may be modified: the candidate itself when it
// passed its test, else the candidate cut from the top.
template <class Notes>
void takeOrCut(Notes& n, TfoConfig* c, ModeSet candidate, bool passed) {
  c->oACS = passed ? candidate
                   : contiguous_subset_selection(n, candidate, c->l_OM, c->d_OM, c->l_ACS, c->d_ACS,
                                                 c->cMACS);
}

template <class Notes>
int calc_OACS_case1(Notes& n, TfoConfig* c) {
  const ModeSet common = c->l_ACS & c->d_ACS;
  const bool lowerOfBoth =
      contiguous_subset(common, c->l_ACS) && contiguous_subset(common, c->d_ACS);
  n.reach(wayItem(lowerOfBoth ? Way::neitherLowerPart : Way::neitherCut));
  n.note(StepKind::neitherSideWay, c, 0, lowerOfBoth, common);
  takeOrCut(n, c, common, lowerOfBoth);
  return 0;
}

template <class Notes>
int calc_OACS_case2(Notes& n, TfoConfig* c) {
  const bool localAdapts = c->l_OM == 1 && c->d_OM == 0;
  if (!localAdapts && !(c->l_OM == 0 && c->d_OM == 1)) {
    n.reach(failureItem(Failure::oacsCase2));
    n.failure = "ERROR in calc_OACS_case2()\n";
    return 0;
  }
  // The side that may be modified takes what its SCS supports of the other's ACS.
  const ModeSet fixedAcs = localAdapts ? c->d_ACS : c->l_ACS;
  const ModeSet supported = localAdapts ? c->l_SCS : c->d_SCS;
  const ModeSet common = supported & fixedAcs;
  const bool passes = contiguous_subset(common, fixedAcs) && nModes(common) <= c->cMACS;
  constexpr Way ways[2][2] = {{Way::distantAdaptsCut, Way::distantAdaptsFits},
                              {Way::localAdaptsCut, Way::localAdaptsFits}};
  n.reach(wayItem(ways[localAdapts][passes]));
  n.note(StepKind::oneSideWay, c, localAdapts, passes, fixedAcs, supported, common);
  takeOrCut(n, c, common, passes);
  return 0;
}

template <class Notes>
int determine_OACS(Notes& n, TfoConfig* c) {
  if (c->l_OM == 0 && c->d_OM == 0) {
    calc_OACS_case1(n, c);
  } else if (c->l_OM != 0 && c->d_OM != 0) {
    const int rate = rateKind(c->l_Type, c->d_Type);
    n.reach(wayItem(rate != 0 ? Way::bothFullRate : Way::bothHalfRate));
    n.note(StepKind::bothSidesWay, c, rate);
    c->oACS = calc_OACS(n, c->cSCS, c->cMACS, rate);
  } else {
    calc_OACS_case2(n, c);
  }
  n.note(StepKind::oacs, c);
  return 0;
}

template <class Notes>
int acceptable(Notes& n, TfoConfig* c, ModeSet candidate) {
  return lowModeRule(n, c->l_ACS, c->d_ACS, candidate, rateKind(c->l_Type, c->d_Type)) &&
                 highModeRule(n, c->l_ACS, c->d_ACS, candidate)
             ? 1
             : 0;
}

template <class Notes>
int FR_HR_matching(Notes& n, TfoConfig* c) {
  auto pairsWithHr = [](CodecType t) { return t == FR_AMR || t == OHR_AMR || t == UMTS_AMR_2; };
  const bool frHrPair = (c->d_Type == HR_AMR && pairsWithHr(c->l_Type)) ||
                        (c->l_Type == HR_AMR && pairsWithHr(c->d_Type));
  if (!frHrPair || c->iACS == 0) {
    n.note(StepKind::noFrHrMatching, c, 0, frHrPair);
    return 0;
  }
  return acceptable(n, c, c->iACS);
}

}  // namespace tfo
