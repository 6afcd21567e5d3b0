// SPDX-License-Identifier: Apache-2.0
// The decision: the class of a pair and the verdict chain of each class.
#include "decide/tfo_decision.h"

#include <algorithm>

#include "decide/acs_sets.h"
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

// The tests run in order and each relies on the earlier ones having failed. OM is taken to be 0 or
// 1. Two adaptive sides that match no test, because their ACSs are equal or cSCS is not the full
// set, fall through to the end, where oACS becomes iACS.
template <class Notes>
Verdict decideAdaptiveWb(Notes& n, TfoConfig* c) {
  c->iACS = c->l_ACS & c->d_ACS;
  c->cSCS = c->l_SCS & c->d_SCS;
  n.note(StepKind::adaptiveWbSets, c);
  // A numeric comparison of bit sets: it holds once a common mode lies above 12.65, as higher
  // modes take higher bits. The OMs are then not looked at.
  if (!test(n, Check::wbHighModes, c->iACS > wbModes6_60to12_65, c)) {
    if (test(n, Check::wbNeither, c->l_OM == 0 && c->d_OM == 0, c)) {
      c->oACS = wbModes6_60to12_65;
      n.note(StepKind::wbOacs, c);
      return Verdict::wbNoModification;
    }
    if (test(n, Check::wbLocalOnly, c->l_OM == 1 && c->d_OM == 0, c)) {
      c->oACS = c->d_ACS;
      n.note(StepKind::wbOacs, c);
      return Verdict::wbModifyLocal;
    }
    if (test(n, Check::wbDistantOnly, c->l_OM == 0 && c->d_OM == 1, c)) {
      c->oACS = c->l_ACS;
      n.note(StepKind::wbOacs, c);
      return Verdict::wbModifyDistant;
    }
    // Unequal ACSs are part of the test, so the comparison that picks the side to modify below
    // never meets a tie.
    if (test(n, Check::wbBothTakeOver,
             c->l_OM == 1 && c->d_OM == 1 && c->cSCS == wbAllModes && c->l_ACS != c->d_ACS, c)) {
      // The side with the smaller ACS takes over the other side's ACS.
      c->oACS = std::max(c->l_ACS, c->d_ACS);
      n.note(StepKind::wbOacs, c);
      return c->l_ACS > c->d_ACS ? Verdict::wbModifyDistant : Verdict::wbModifyLocal;
    }
  }
  // Common modes above 12.65, or both sides adaptive with nothing to change.
  n.note(StepKind::nothingToModify, c);
  c->oACS = c->iACS;
  return Verdict::wbNoModification;
}

// Both sets are determined before the first test, so they are filled in whichever verdict returns.
// The order of the tests matters: each verdict presumes that those above it did not hold.
template <class Notes>
Verdict decideAmr(Notes& n, TfoConfig* c) {
  determine_IACS(n, c);
  determine_OACS(n, c);
  n.note(StepKind::testsHeading, c);
  if (test(n, Check::amrSameAcs, c->l_ACS == c->d_ACS, c)) return Verdict::amrSameAcs;
  testHeading(n, Check::amrFrHrMatching, c);
  // The matching runs while the arguments are evaluated, so the steps it notes fall between the
  // heading and the outcome.
  if (testOutcome(n, Check::amrFrHrMatching, FR_HR_matching(n, c), c))
    return Verdict::amrFrHrMatching;
  testHeading(n, Check::amrNotAcceptable, c);
  // An empty oACS settles the test by itself, and acceptable is then not called. Past this point
  // oACS is non-empty and acceptable.
  if (testOutcome(n, Check::amrNotAcceptable, c->oACS == 0 || !acceptable(n, c, c->oACS), c)) {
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
// Indexed by the adapting side, local first. The entries about the other side therefore name the
// opposite one: the local row asks whether the distant ACS is single.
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
  // The other ACS is one mode here, so the intersection holds that mode or nothing. With 7.40 on
  // the other side, iACS becomes 7.40 if the adapting SCS has it, else it ends empty.
  c->iACS = otherAcs & side(*c, adapting).scs;
  return test(n, way.supports, nModes(c->iACS) == 1, c) ? way.adapts : way.findsNoMode;
}

template <class Notes>
Verdict decideUmtsAmr(Notes& n, TfoConfig* c) {
  determine_IACS(n, c);
  determine_OACS(n, c);
  // Replaces what determine_IACS left with the plain common modes, which the next test counts.
  c->iACS = c->l_ACS & c->d_ACS;
  n.note(StepKind::singleModeRule, c);
  // One common mode is not enough: 12.2 against 12.2 and 7.40 shares one mode, but the ACSs differ
  // and the chain goes on.
  if (test(n, Check::umtsSameSingleMode, nModes(c->iACS) == 1 && c->l_ACS == c->d_ACS, c))
    return Verdict::umtsOneCommonMode;
  if (test(n, Check::umtsNeither, c->l_OM == 0 && c->d_OM == 0, c))
    return Verdict::umtsNoSideCanAdapt;
  if (test(n, Check::umtsLocalOnly, c->l_OM == 1 && c->d_OM == 0, c))
    return oneSideAdapts(n, c, Side::local);
  if (test(n, Check::umtsDistantOnly, c->l_OM == 0 && c->d_OM == 1, c))
    return oneSideAdapts(n, c, Side::distant);
  // With the three other combinations of OM returned above, both sides can adapt here.
  c->cSCS = c->l_SCS & c->d_SCS;
  n.note(StepKind::bothAdaptChoice, c);
  // Takes the first listed mode that both sides support, by preference and not by rate: a cSCS of
  // 4.75 and 12.2 gives 4.75. Without a match oACS ends as 0, which selects the verdict below.
  for (ModeSet mode : singleModePreference) {
    c->oACS = c->cSCS & mode;
    if (c->oACS != 0) break;
  }
  n.note(StepKind::singleModeChosen, c);
  return c->oACS != 0 ? Verdict::umtsBothAdaptFound : Verdict::umtsBothAdaptNone;
}

// Equal GSM pairs and other pairs return without writing iACS, oACS or cSCS, so these keep
// whatever the caller put there.
template <class Notes>
Verdict decidePairClass(Notes& n, TfoConfig* c, PairClass kind) {
  switch (kind) {
    case PairClass::fixedWb:
      c->iACS = c->oACS = c->cSCS = wbModes6_60to12_65;
      n.note(StepKind::fixedWb, c);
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
  n.note(StepKind::pairClass, c);
  const Verdict verdict = decidePairClass(n, c, kind);
  n.note(StepKind::verdict, c, static_cast<int>(verdict));
  return verdict;
}

// The decision's export, for both kinds of notes.
template Verdict decideTfo(QuietNotes&, TfoConfig*);
// The template's body is only in this source file, so a further notes type needs its own
// instantiation here to link.
template Verdict decideTfo(DecisionNotes&, TfoConfig*);

// Either trace or reached may be null, but end is always written. Only the DecisionEnd part of the
// notes is copied out, so the pointer to the local steps does not outlive the call.
Verdict decideObserved(TfoConfig* config, DecisionTrace* trace, ItemSet* reached,
                       DecisionEnd* end) {
  DecisionSteps steps;
  DecisionNotes notes;
  if (trace != nullptr) notes.steps = &steps;
  notes.reached = reached;
  const Verdict verdict = decideTfo(notes, config);
  // The words can wait until the decision is done because each recorded step carries its own copy
  // of the pair as it stood.
  if (trace != nullptr) traceWords(steps, *trace);
  *end = notes;
  return verdict;
}

}  // namespace tfo
