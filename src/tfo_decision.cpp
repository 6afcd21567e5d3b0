// SPDX-License-Identifier: Apache-2.0
// The decision: the class of a pair, the verdict chain of each class, the
// immediate and optimised sets, and the acceptability of a set.
#include "tfo_decision.h"

#include <algorithm>
#include <array>

#include "mode_sets.h"
#include "oacs.h"
#include "output.h"
#include "pair_classes.h"
#include "trace_words.h"
#include "verdicts.h"

namespace tfo {

// ---- The verdict chains --------------------------------------------------------

namespace {

// The single mode taken when both sides of a UMTS AMR pair can adapt.
constexpr ModeSet singleModePreference[] = {mode6_70, mode7_40, mode5_90, mode5_15,
                                            mode4_75, mode7_95, mode10_2, mode12_2};

// Sets are compared as numbers throughout: bit 0 is the lowest mode, so a set with a higher top
// mode is the larger number. This chain fills iACS, cSCS and oACS but not cMACS.
Verdict decideAdaptiveWb(TfoConfig* c) {
  c->iACS = c->l_ACS & c->d_ACS;
  c->cSCS = c->l_SCS & c->d_SCS;
  if (tracing()) traceAdaptiveWbSets(c);
  // A plain comparison finds a common mode above 12.65: 0x0F and 0x17 exceed 0x07, while no subset
  // of the three lowest modes can.
  if (!test(Check::wbHighModes, c->iACS > wbModes6_60to12_65, c)) {
    if (test(Check::wbNeither, c->l_OM == 0 && c->d_OM == 0, c)) {
      c->oACS = wbModes6_60to12_65;
      return Verdict::wbNoModification;
    }
    if (test(Check::wbLocalOnly, c->l_OM == 1 && c->d_OM == 0, c)) {
      c->oACS = c->d_ACS;
      return Verdict::wbModifyLocal;
    }
    if (test(Check::wbDistantOnly, c->l_OM == 0 && c->d_OM == 1, c)) {
      c->oACS = c->l_ACS;
      return Verdict::wbModifyDistant;
    }
    // For example, ACSs 0x0F (local) and 0x17 (distant) share only 0x07, so they get this far; the
    // larger, 0x17, becomes oACS and the local side is modified. Equal ACSs need no change and
    // fall through to the end.
    if (test(Check::wbBothTakeOver,
             c->l_OM == 1 && c->d_OM == 1 && c->cSCS == wbAllModes && c->l_ACS != c->d_ACS, c)) {
      // The side with the smaller ACS takes over the other side's ACS.
      c->oACS = std::max(c->l_ACS, c->d_ACS);
      return c->l_ACS > c->d_ACS ? Verdict::wbModifyDistant : Verdict::wbModifyLocal;
    }
  }
  // Common modes above 12.65, or both sides adaptive with nothing to change.
  if (tracing()) traceNothingToModify(c->iACS);
  c->oACS = c->iACS;
  return Verdict::wbNoModification;
}

// The first test that holds gives the verdict, so the order of the tests is part of the rule.
// determine_IACS must run before determine_OACS, which reads the cSCS and cMACS it stores.
Verdict decideAmr(TfoConfig* c) {
  determine_IACS(c);
  determine_OACS(c);
  if (tracing()) traceTestsHeading();
  if (test(Check::amrSameAcs, c->l_ACS == c->d_ACS, c)) return Verdict::amrSameAcs;
  // Heading and outcome are separate calls here and in the next test because the function
  // evaluated between them can trace steps of its own.
  const std::size_t matching = testHeading(Check::amrFrHrMatching, c);
  if (testOutcome(matching, FR_HR_matching(c))) return Verdict::amrFrHrMatching;
  const std::size_t rejected = testHeading(Check::amrNotAcceptable, c);
  // An empty oACS is rejected before acceptable() is asked. The later comparison of iACS with oACS
  // therefore never matches two empty sets.
  if (testOutcome(rejected, c->oACS == 0 || !acceptable(c, c->oACS))) {
    return c->l_OM == 1 || c->d_OM == 1 ? Verdict::amrMismatchResolution
                                        : Verdict::amrVariousReasons;
  }
  if (test(Check::amrSameSets, c->iACS == c->oACS, c)) return Verdict::amrImmediate;
  if (test(Check::amrLowerPart, contiguous_subset(c->iACS, c->oACS) != 0, c))
    return Verdict::amrThenOptimisation;
  // Reached when iACS is empty or is not a lower part of oACS.
  return Verdict::amrAfterChange;
}

// A UMTS AMR pair where one side alone may be modified: it can take over the
// other side's configuration when that is a single mode its SCS supports.
struct Adaptation {
  // The checks traced for this direction; otherSingle concerns the side that stays as it is, so
  // the local row names the distant check.
  Check mayModify, otherSingle, supports;
  Verdict otherHasModes, adapts, findsNoMode;
};
// Indexed by the numeric value of Side, so the local row has to stay first.
constexpr Adaptation adaptations[2] = {
    {Check::umtsLocalOnly, Check::umtsDistantSingle, Check::umtsLocalSupports,
     Verdict::umtsDistantHasModes, Verdict::umtsLocalAdapts, Verdict::umtsLocalFindsNoMode},
    {Check::umtsDistantOnly, Check::umtsLocalSingle, Check::umtsDistantSupports,
     Verdict::umtsLocalHasModes, Verdict::umtsDistantAdapts, Verdict::umtsDistantFindsNoMode},
};

// Replaces iACS with the other side's single mode, or with nothing if the adapting SCS lacks it.
// oACS is left as calc_OACS_case2 set it, which for a single mode is the same set.
Verdict oneSideAdapts(TfoConfig* c, Side adapting) {
  const Adaptation& way = adaptations[static_cast<int>(adapting)];
  const bool local = adapting == Side::local;
  const ModeSet otherAcs = local ? c->d_ACS : c->l_ACS;
  if (!test(way.otherSingle, nModes(otherAcs) == 1, c)) return way.otherHasModes;
  c->iACS = otherAcs & (local ? c->l_SCS : c->d_SCS);
  return test(way.supports, nModes(c->iACS) == 1, c) ? way.adapts : way.findsNoMode;
}

Verdict decideUmtsAmr(TfoConfig* c) {
  determine_IACS(c);
  determine_OACS(c);
  // Replaces the cut set from determine_IACS with the plain intersection, which the single-mode
  // rule counts. The earlier call is still needed for the cSCS and cMACS that determine_OACS uses.
  c->iACS = c->l_ACS & c->d_ACS;
  if (tracing()) traceSingleModeRule(c->iACS);
  if (test(Check::umtsSameSingleMode, nModes(c->iACS) == 1 && c->l_ACS == c->d_ACS, c))
    return Verdict::umtsOneCommonMode;
  if (test(Check::umtsNeither, c->l_OM == 0 && c->d_OM == 0, c)) return Verdict::umtsNoSideCanAdapt;
  if (test(Check::umtsLocalOnly, c->l_OM == 1 && c->d_OM == 0, c))
    return oneSideAdapts(c, Side::local);
  if (test(Check::umtsDistantOnly, c->l_OM == 0 && c->d_OM == 1, c))
    return oneSideAdapts(c, Side::distant);
  c->cSCS = c->l_SCS & c->d_SCS;
  if (tracing()) traceBothAdaptChoice(c->cSCS);
  // The first supported preference wins, not the highest mode: cSCS 0xA5 has neither 6.70 nor
  // 7.40, so 5.90 (0x04) is taken although 12.2 is present. With no common mode, oACS ends at 0.
  for (ModeSet mode : singleModePreference) {
    c->oACS = c->cSCS & mode;
    if (c->oACS != 0) break;
  }
  if (tracing()) traceSingleModeChosen(c->oACS);
  return c->oACS != 0 ? Verdict::umtsBothAdaptFound : Verdict::umtsBothAdaptNone;
}

Verdict decidePairClass(TfoConfig* c, PairClass kind) {
  switch (kind) {
    case PairClass::fixedWb:
      c->iACS = c->oACS = c->cSCS = wbModes6_60to12_65;
      if (tracing()) traceFixedWb();
      return Verdict::wbNoModification;
    case PairClass::adaptiveWb: return decideAdaptiveWb(c);
    case PairClass::amr: return decideAmr(c);
    case PairClass::umtsAmr: return decideUmtsAmr(c);
    // GSM pairs and impossible pairs leave the sets as the caller passed them, so the caller has
    // to clear them first.
    case PairClass::equalGsm: return Verdict::gsmImmediate;
    case PairClass::other: break;
  }
  return Verdict::notPossible;
}

}  // namespace

Verdict decideTfo(TfoConfig* c) {
  const PairClass kind = pairClass(c->l_Type, c->d_Type);
  if (tracing()) tracePairClass(c);
  const Verdict verdict = decidePairClass(c, kind);
  if (tracing()) traceVerdict(verdict);
  return verdict;
}

// The return value tells a wideband pair from the others; it does not report success or failure.
int tfo_decision_main(TfoConfig* config) {
  const PairClass kind = pairClass(config->l_Type, config->d_Type);
  writeOut(printedVerdict(decideTfo(config)));
  return isWideband(kind) ? 1 : 0;
}

// ---- Immediate and optimised sets ------------------------------------------

namespace {

// Runs in every round of every cut.
[[gnu::always_inline]] inline bool isLowerPart(ModeSet candidate, ModeSet reference) {
  // An empty set counts as a lower part of nothing, and it has no highest mode to cut at.
  if (candidate == 0) return false;
  // Cut the reference just above the candidate's highest mode.
  const unsigned below = (findHighest(candidate) << 1) - 1u;
  // Candidate 0x05 gives the mask 0x07; reference 0x1D cut by it is 0x05, so the candidate is a
  // lower part. Candidate 0x15 gives 0x1F, which leaves 0x1D, so it is not.
  return candidate == (reference & below);
}

}  // namespace

int contiguous_subset(ModeSet candidate, ModeSet reference) {
  return isLowerPart(candidate, reference) ? 1 : 0;
}

// ACSs 0x95 and 0x1D have 0x15 in common, which is no lower part of 0x1D because 0x08 is missing.
// Removing 0x10 leaves 0x05, a lower part of both, and the cut stops there.
ModeSet contiguous_subset_selection(ModeSet candidate, int localFlag, int distantFlag,
                                    ModeSet localSet, ModeSet distantSet, int limit) {
  for (unsigned mask = mode12_2; mask != 0; mask >>= 1) {
    const bool lowerOfLocal = localFlag != 0 || isLowerPart(candidate, localSet);
    const bool lowerOfBoth =
        lowerOfLocal && (distantFlag != 0 || isLowerPart(candidate, distantSet));
    // Tested before each removal, so a candidate that already fits is returned whole. If nothing
    // fits, the last round removes the lowest mode and the result is empty.
    if (lowerOfBoth && nModes(candidate) <= limit) break;
    if (tracing() && (candidate & mask) != 0)
      traceRemoval(candidate, mask, lowerOfLocal, lowerOfBoth, localSet, distantSet, limit);
    candidate = static_cast<ModeSet>(candidate & ~mask);
  }
  return candidate;
}

// Also stores cSCS and cMACS, which the oACS calculations rely on.
int determine_IACS(TfoConfig* c) {
  c->cSCS = c->l_SCS & c->d_SCS;
  c->cMACS = std::min(c->l_MACS, c->d_MACS);
  const ModeSet common = c->l_ACS & c->d_ACS;
  if (tracing()) traceImmediateCut(c, common);
  c->iACS = contiguous_subset_selection(common, 0, 0, c->l_ACS, c->d_ACS, c->cMACS);
  if (tracing()) traceResult("iACS", c->iACS);
  return 0;
}

int determine_OACS(TfoConfig* c) {
  if (c->l_OM == 0 && c->d_OM == 0) {
    calc_OACS_case1(c);
  } else if (c->l_OM != 0 && c->d_OM != 0) {
    const int rate = rateKind(c->l_Type, c->d_Type);
    if (tracing()) traceBothSidesWay(c, rate);
    // With both sides adaptable the choice starts from the common SCS, not from either current
    // ACS.
    c->oACS = calc_OACS(c->cSCS, c->cMACS, rate);
  } else {
    calc_OACS_case2(c);
  }
  if (tracing()) traceResult("oACS", c->oACS);
  return 0;
}

int calc_OACS_case1(TfoConfig* c) {
  const ModeSet common = c->l_ACS & c->d_ACS;
  // No mode count is needed here: accepted input never has more modes in an ACS than its MACS
  // allows, so a part of both ACSs fits the smaller MACS too.
  const bool lowerOfBoth =
      contiguous_subset(common, c->l_ACS) && contiguous_subset(common, c->d_ACS);
  if (tracing()) traceNeitherSideWay(common, lowerOfBoth);
  if (lowerOfBoth) {
    c->oACS = common;
  } else {
    c->oACS = contiguous_subset_selection(common, c->l_OM, c->d_OM, c->l_ACS, c->d_ACS, c->cMACS);
  }
  return 0;
}

int calc_OACS_case2(TfoConfig* c) {
  const bool localAdapts = c->l_OM == 1 && c->d_OM == 0;
  // determine_OACS tests OM against zero, while this requires exactly 0 and 1; any other value
  // ends the run.
  if (!localAdapts && !(c->l_OM == 0 && c->d_OM == 1))
    failInternally("ERROR in calc_OACS_case2()\n");
  // The side that may be modified takes what its SCS supports of the other's ACS.
  const ModeSet fixedAcs = localAdapts ? c->d_ACS : c->l_ACS;
  const ModeSet supported = localAdapts ? c->l_SCS : c->d_SCS;
  const ModeSet common = supported & fixedAcs;
  // SCS 0x3F against a fixed ACS of 0x95 gives 0x15, the lower three modes of that ACS, which
  // passes when cMACS is at least 3.
  const bool passes = contiguous_subset(common, fixedAcs) && nModes(common) <= c->cMACS;
  if (tracing()) traceOneSideWay(localAdapts, fixedAcs, supported, common, passes);
  if (passes) {
    c->oACS = common;
  } else {
    // The OM flags waive the comparison with the adapting side's own ACS, so the cut is measured
    // against the fixed side alone.
    c->oACS = contiguous_subset_selection(common, c->l_OM, c->d_OM, c->l_ACS, c->d_ACS, c->cMACS);
  }
  return 0;
}

// ---- Acceptability ---------------------------------------------------------

int acceptable(TfoConfig* c, ModeSet candidate) {
  return lowModeRule(c->l_ACS, c->d_ACS, candidate, rateKind(c->l_Type, c->d_Type)) &&
                 highModeRule(c->l_ACS, c->d_ACS, candidate)
             ? 1
             : 0;
}

// Holds with HR_AMR on either side. It judges iACS, so determine_IACS has to come first, and an
// empty iACS never matches.
int FR_HR_matching(TfoConfig* c) {
  auto pairsWithHr = [](CodecType t) { return t == FR_AMR || t == OHR_AMR || t == UMTS_AMR_2; };
  const bool frHrPair = (c->d_Type == HR_AMR && pairsWithHr(c->l_Type)) ||
                        (c->l_Type == HR_AMR && pairsWithHr(c->d_Type));
  if (!frHrPair || c->iACS == 0) {
    if (tracing()) traceNoFrHrMatching(c, frHrPair);
    return 0;
  }
  return acceptable(c, c->iACS);
}

}  // namespace tfo
