// SPDX-License-Identifier: Apache-2.0
// The words of the decision's traced steps: one helper for each kind of
// step, so that the decision spends one line on each. The trace... helpers
// record; their callers test notes.tracing() first, so an untraced decision
// pays one test of a pointer it was handed per step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decide/pair_classes.h"
#include "decide/trace.h"
#include "tfo/tfo.h"

namespace tfo {

// The tests of the verdict chains, each with its label and words.
enum class Check : std::uint8_t {
  wbHighModes,
  wbNeither,
  wbLocalOnly,
  wbDistantOnly,
  wbBothTakeOver,
  amrSameAcs,
  amrFrHrMatching,
  amrNotAcceptable,
  amrSameSets,
  amrLowerPart,
  umtsSameSingleMode,
  umtsNeither,
  umtsLocalOnly,
  umtsDistantSingle,
  umtsLocalSupports,
  umtsDistantOnly,
  umtsLocalSingle,
  umtsDistantSupports,
};
static_assert(checkCount == static_cast<int>(Check::umtsDistantSupports) + 1);

// The test's label in its chain: "a", "c1".
std::string_view checkLabel(Check check);

void traceTest(DecisionTrace& trace, Check check, bool outcome, const TfoConfig* c);
std::size_t traceTestHeading(DecisionTrace& trace, Check check, const TfoConfig* c);
void traceTestOutcome(DecisionTrace& trace, std::size_t heading, bool outcome);

// Records the test with the record's sets in its words; returns the outcome.
template <class Notes>
inline bool test(Notes& notes, Check check, bool outcome, const TfoConfig* c) {
  notes.reach(testItem(static_cast<int>(check), outcome));
  if (notes.tracing()) traceTest(*notes.trace, check, outcome, c);
  return outcome;
}
// A test whose parts are recorded under it: its line comes first, and gets
// its outcome once the parts are done.
template <class Notes>
inline std::size_t testHeading(Notes& notes, Check check, const TfoConfig* c) {
  return notes.tracing() ? traceTestHeading(*notes.trace, check, c) : 0;
}
template <class Notes>
inline bool testOutcome(Notes& notes, Check check, std::size_t heading, bool outcome) {
  notes.reach(testItem(static_cast<int>(check), outcome));
  if (notes.tracing()) traceTestOutcome(*notes.trace, heading, outcome);
  return outcome;
}

// The class of a pair of types in words, with the reason: "an AMR pair (both
// among HR_AMR, FR_AMR, UMTS_AMR_2 and OHR_AMR)".
std::string pairClassWords(CodecType local, CodecType distant);

void tracePairClass(DecisionTrace& trace, const TfoConfig* c);
void traceVerdict(DecisionTrace& trace, Verdict verdict);
void traceTestsHeading(DecisionTrace& trace);
void traceFixedWb(DecisionTrace& trace);
void traceAdaptiveWbSets(DecisionTrace& trace, const TfoConfig* c);
void traceNothingToModify(DecisionTrace& trace, ModeSet iACS);
void traceSingleModeRule(DecisionTrace& trace, ModeSet iACS);
void traceBothAdaptChoice(DecisionTrace& trace, ModeSet cSCS);
void traceSingleModeChosen(DecisionTrace& trace, ModeSet oACS);
void traceImmediateCut(DecisionTrace& trace, const TfoConfig* c, ModeSet common);
void traceResult(DecisionTrace& trace, std::string_view name, ModeSet set);
void traceRemoval(DecisionTrace& trace, ModeSet candidate, unsigned mode, bool lowerOfLocal,
                  bool lowerOfDistant, ModeSet localSet, ModeSet distantSet, int limit);
void traceBothSidesWay(DecisionTrace& trace, const TfoConfig* c, int rate);
void traceNeitherSideWay(DecisionTrace& trace, ModeSet common, bool lowerOfBoth);
void traceOneSideWay(DecisionTrace& trace, bool localAdapts, ModeSet fixedAcs, ModeSet supported,
                     ModeSet common, bool passes);
void traceNoFrHrMatching(DecisionTrace& trace, const TfoConfig* c, bool frHrPair);
void traceLowModeRule(DecisionTrace& trace, ModeSet candidate, ModeSet lowest, ModeSet threshold,
                      int rateKind, ModeSet sidesLowest, bool passes);
void traceHighModeRule(DecisionTrace& trace, ModeSet candidate, ModeSet highest,
                       ModeSet sidesHighest, ModeSet floor, bool passes);

}  // namespace tfo
