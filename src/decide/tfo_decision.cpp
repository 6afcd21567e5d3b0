// SPDX-License-Identifier: Apache-2.0
// The decision: the class of a pair, the verdict chain of each class, the
// immediate and optimised sets, and the acceptability of a set.
#include "decide/tfo_decision.h"

#include <algorithm>
#include <array>

#include "decide/oacs.h"
#include "decide/pair_classes.h"
#include "decide/trace_words.h"
#include "decide/verdicts.h"
#include "read/mode_sets.h"

namespace tfo {

// ---- The verdict chains --------------------------------------------------------

namespace {

// The single mode taken when both sides of a UMTS AMR pair can adapt.
constexpr ModeSet singleModePreference[] = {mode6_70, mode7_40, mode5_90, mode5_15,
                                            mode4_75, mode7_95, mode10_2, mode12_2};

template <class Notes>
Verdict decideAdaptiveWb(Notes& n, TfoConfig* c) {
  c->iACS = c->l_ACS & c->d_ACS;
  c->cSCS = c->l_SCS & c->d_SCS;
  if (n.tracing()) traceAdaptiveWbSets(*n.trace, c);
  if (!test(n, Check::wbHighModes, c->iACS > wbModes6_60to12_65, c)) {
    if (test(n, Check::wbNeither, c->l_OM == 0 && c->d_OM == 0, c)) {
      c->oACS = wbModes6_60to12_65;
      return Verdict::wbNoModification;
    }
    if (test(n, Check::wbLocalOnly, c->l_OM == 1 && c->d_OM == 0, c)) {
      c->oACS = c->d_ACS;
      return Verdict::wbModifyLocal;
    }
    if (test(n, Check::wbDistantOnly, c->l_OM == 0 && c->d_OM == 1, c)) {
      c->oACS = c->l_ACS;
      return Verdict::wbModifyDistant;
    }
    if (test(n, Check::wbBothTakeOver,
             c->l_OM == 1 && c->d_OM == 1 && c->cSCS == wbAllModes && c->l_ACS != c->d_ACS, c)) {
      // The side with the smaller ACS takes over the other side's ACS.
      c->oACS = std::max(c->l_ACS, c->d_ACS);
      return c->l_ACS > c->d_ACS ? Verdict::wbModifyDistant : Verdict::wbModifyLocal;
    }
  }
  // Common modes above 12.65, or both sides adaptive with nothing to change.
  if (n.tracing()) traceNothingToModify(*n.trace, c->iACS);
  c->oACS = c->iACS;
  return Verdict::wbNoModification;
}

template <class Notes>
Verdict decideAmr(Notes& n, TfoConfig* c) {
  determine_IACS(n, c);
  determine_OACS(n, c);
  if (n.tracing()) traceTestsHeading(*n.trace);
  if (test(n, Check::amrSameAcs, c->l_ACS == c->d_ACS, c)) return Verdict::amrSameAcs;
  const std::size_t matching = testHeading(n, Check::amrFrHrMatching, c);
  if (testOutcome(n, Check::amrFrHrMatching, matching, FR_HR_matching(n, c)))
    return Verdict::amrFrHrMatching;
  const std::size_t rejected = testHeading(n, Check::amrNotAcceptable, c);
  if (testOutcome(n, Check::amrNotAcceptable, rejected,
                  c->oACS == 0 || !acceptable(n, c, c->oACS))) {
    return c->l_OM == 1 || c->d_OM == 1 ? Verdict::amrMismatchResolution
                                        : Verdict::amrVariousReasons;
  }
  if (test(n, Check::amrSameSets, c->iACS == c->oACS, c)) return Verdict::amrImmediate;
  if (test(n, Check::amrLowerPart, contiguous_subset(c->iACS, c->oACS) != 0, c))
    return Verdict::amrThenOptimisation;
  return Verdict::amrAfterChange;
}

// A UMTS AMR pair where one side alone may be modified: it can take over the
// other side's configuration when that is a single mode its SCS supports.
struct Adaptation {
  Check mayModify, otherSingle, supports;
  Verdict otherHasModes, adapts, findsNoMode;
};
constexpr Adaptation adaptations[2] = {
    {Check::umtsLocalOnly, Check::umtsDistantSingle, Check::umtsLocalSupports,
     Verdict::umtsDistantHasModes, Verdict::umtsLocalAdapts, Verdict::umtsLocalFindsNoMode},
    {Check::umtsDistantOnly, Check::umtsLocalSingle, Check::umtsDistantSupports,
     Verdict::umtsLocalHasModes, Verdict::umtsDistantAdapts, Verdict::umtsDistantFindsNoMode},
};

template <class Notes>
Verdict oneSideAdapts(Notes& n, TfoConfig* c, Side adapting) {
  const Adaptation& way = adaptations[static_cast<int>(adapting)];
  const Side other = adapting == Side::local ? Side::distant : Side::local;
  const ModeSet otherAcs = side(*c, other).acs;
  if (!test(n, way.otherSingle, nModes(otherAcs) == 1, c)) return way.otherHasModes;
  c->iACS = otherAcs & side(*c, adapting).scs;
  return test(n, way.supports, nModes(c->iACS) == 1, c) ? way.adapts : way.findsNoMode;
}

template <class Notes>
Verdict decideUmtsAmr(Notes& n, TfoConfig* c) {
  determine_IACS(n, c);
  determine_OACS(n, c);
  c->iACS = c->l_ACS & c->d_ACS;
  if (n.tracing()) traceSingleModeRule(*n.trace, c->iACS);
  if (test(n, Check::umtsSameSingleMode, nModes(c->iACS) == 1 && c->l_ACS == c->d_ACS, c))
    return Verdict::umtsOneCommonMode;
  if (test(n, Check::umtsNeither, c->l_OM == 0 && c->d_OM == 0, c))
    return Verdict::umtsNoSideCanAdapt;
  if (test(n, Check::umtsLocalOnly, c->l_OM == 1 && c->d_OM == 0, c))
    return oneSideAdapts(n, c, Side::local);
  if (test(n, Check::umtsDistantOnly, c->l_OM == 0 && c->d_OM == 1, c))
    return oneSideAdapts(n, c, Side::distant);
  c->cSCS = c->l_SCS & c->d_SCS;
  if (n.tracing()) traceBothAdaptChoice(*n.trace, c->cSCS);
  for (ModeSet mode : singleModePreference) {
    c->oACS = c->cSCS & mode;
    if (c->oACS != 0) break;
  }
  if (n.tracing()) traceSingleModeChosen(*n.trace, c->oACS);
  return c->oACS != 0 ? Verdict::umtsBothAdaptFound : Verdict::umtsBothAdaptNone;
}

template <class Notes>
Verdict decidePairClass(Notes& n, TfoConfig* c, PairClass kind) {
  switch (kind) {
    case PairClass::fixedWb:
      c->iACS = c->oACS = c->cSCS = wbModes6_60to12_65;
      if (n.tracing()) traceFixedWb(*n.trace);
      return Verdict::wbNoModification;
    case PairClass::adaptiveWb: return decideAdaptiveWb(n, c);
    case PairClass::amr: return decideAmr(n, c);
    case PairClass::umtsAmr: return decideUmtsAmr(n, c);
    case PairClass::equalGsm: return Verdict::gsmImmediate;
    case PairClass::other: break;
  }
  return Verdict::notPossible;
}

}  // namespace

template <class Notes>
Verdict decideTfo(Notes& n, TfoConfig* c) {
  const PairClass kind = pairClass(c->l_Type, c->d_Type);
  if (n.tracing()) tracePairClass(*n.trace, c);
  const Verdict verdict = decidePairClass(n, c, kind);
  if (n.tracing()) traceVerdict(*n.trace, verdict);
  return verdict;
}

// ---- Immediate and optimised sets ------------------------------------------

namespace {

// Runs in every round of every cut.
[[gnu::always_inline]] inline bool isLowerPart(ModeSet candidate, ModeSet reference) {
  if (candidate == 0) return false;
  // Cut the reference just above the candidate's highest mode.
  const unsigned below = (findHighest(candidate) << 1) - 1u;
  return candidate == (reference & below);
}

}  // namespace

int contiguous_subset(ModeSet candidate, ModeSet reference) {
  return isLowerPart(candidate, reference) ? 1 : 0;
}

template <class Notes>
ModeSet contiguous_subset_selection(Notes& n, ModeSet candidate, int localFlag, int distantFlag,
                                    ModeSet localSet, ModeSet distantSet, int limit) {
  // The cut in one step; the trace follows the cut mode by mode.
  if (!n.tracing())
    return lowerPartCut(candidate, localFlag, distantFlag, localSet, distantSet, limit);
  return lowerPartCutByModes(n, candidate, localFlag, distantFlag, localSet, distantSet, limit);
}

template <class Notes>
ModeSet lowerPartCutByModes(Notes& n, ModeSet candidate, int localFlag, int distantFlag,
                            ModeSet localSet, ModeSet distantSet, int limit) {
  for (unsigned mask = mode12_2; mask != 0; mask >>= 1) {
    const bool lowerOfLocal = localFlag != 0 || isLowerPart(candidate, localSet);
    const bool lowerOfBoth =
        lowerOfLocal && (distantFlag != 0 || isLowerPart(candidate, distantSet));
    if (lowerOfBoth && nModes(candidate) <= limit) break;
    if (n.tracing() && (candidate & mask) != 0)
      traceRemoval(*n.trace, candidate, mask, lowerOfLocal, lowerOfBoth, localSet, distantSet,
                   limit);
    candidate = static_cast<ModeSet>(candidate & ~mask);
  }
  return candidate;
}

template <class Notes>
int determine_IACS(Notes& n, TfoConfig* c) {
  c->cSCS = c->l_SCS & c->d_SCS;
  c->cMACS = std::min(c->l_MACS, c->d_MACS);
  const ModeSet common = c->l_ACS & c->d_ACS;
  if (n.tracing()) traceImmediateCut(*n.trace, c, common);
  c->iACS = contiguous_subset_selection(n, common, 0, 0, c->l_ACS, c->d_ACS, c->cMACS);
  if (n.tracing()) traceResult(*n.trace, "iACS", c->iACS);
  return 0;
}

template <class Notes>
int determine_OACS(Notes& n, TfoConfig* c) {
  if (c->l_OM == 0 && c->d_OM == 0) {
    calc_OACS_case1(n, c);
  } else if (c->l_OM != 0 && c->d_OM != 0) {
    const int rate = rateKind(c->l_Type, c->d_Type);
    n.reach(wayItem(rate != 0 ? Way::bothFullRate : Way::bothHalfRate));
    if (n.tracing()) traceBothSidesWay(*n.trace, c, rate);
    c->oACS = calc_OACS(n, c->cSCS, c->cMACS, rate);
  } else {
    calc_OACS_case2(n, c);
  }
  if (n.tracing()) traceResult(*n.trace, "oACS", c->oACS);
  return 0;
}

template <class Notes>
int calc_OACS_case1(Notes& n, TfoConfig* c) {
  const ModeSet common = c->l_ACS & c->d_ACS;
  const bool lowerOfBoth =
      contiguous_subset(common, c->l_ACS) && contiguous_subset(common, c->d_ACS);
  n.reach(wayItem(lowerOfBoth ? Way::neitherLowerPart : Way::neitherCut));
  if (n.tracing()) traceNeitherSideWay(*n.trace, common, lowerOfBoth);
  if (lowerOfBoth) {
    c->oACS = common;
  } else {
    c->oACS =
        contiguous_subset_selection(n, common, c->l_OM, c->d_OM, c->l_ACS, c->d_ACS, c->cMACS);
  }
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
  if (n.tracing()) traceOneSideWay(*n.trace, localAdapts, fixedAcs, supported, common, passes);
  if (passes) {
    c->oACS = common;
  } else {
    c->oACS =
        contiguous_subset_selection(n, common, c->l_OM, c->d_OM, c->l_ACS, c->d_ACS, c->cMACS);
  }
  return 0;
}

// ---- Acceptability ---------------------------------------------------------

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
    if (n.tracing()) traceNoFrHrMatching(*n.trace, c, frHrPair);
    return 0;
  }
  return acceptable(n, c, c->iACS);
}

// The decision with notes that may be observed, and with quiet ones.
template Verdict decideTfo(DecisionNotes&, TfoConfig*);
template Verdict decideTfo(QuietNotes&, TfoConfig*);
template int determine_IACS(DecisionNotes&, TfoConfig*);
template int determine_IACS(QuietNotes&, TfoConfig*);
template int determine_OACS(DecisionNotes&, TfoConfig*);
template int determine_OACS(QuietNotes&, TfoConfig*);
template int calc_OACS_case1(DecisionNotes&, TfoConfig*);
template int calc_OACS_case1(QuietNotes&, TfoConfig*);
template int calc_OACS_case2(DecisionNotes&, TfoConfig*);
template int calc_OACS_case2(QuietNotes&, TfoConfig*);
template ModeSet contiguous_subset_selection(DecisionNotes&, ModeSet, int, int, ModeSet, ModeSet,
                                             int);
template ModeSet contiguous_subset_selection(QuietNotes&, ModeSet, int, int, ModeSet, ModeSet, int);
template ModeSet lowerPartCutByModes(DecisionNotes&, ModeSet, int, int, ModeSet, ModeSet, int);
template ModeSet lowerPartCutByModes(QuietNotes&, ModeSet, int, int, ModeSet, ModeSet, int);
template int acceptable(DecisionNotes&, TfoConfig*, ModeSet);
template int acceptable(QuietNotes&, TfoConfig*, ModeSet);
template int FR_HR_matching(DecisionNotes&, TfoConfig*);
template int FR_HR_matching(QuietNotes&, TfoConfig*);

}  // namespace tfo
