// SPDX-License-Identifier: Apache-2.0
// The words of the decision's traced steps: one helper for each kind of
// step, so that the decision spends one line on each. The trace... helpers
// record; their callers test tracing() first, so an untraced decision pays
// one test of a thread-local pointer per step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pair_classes.h"
#include "tfo/tfo.h"
#include "trace.h"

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

void traceTest(Check check, bool outcome, const TfoConfig* c);
std::size_t traceTestHeading(Check check, const TfoConfig* c);
void traceTestOutcome(std::size_t heading, bool outcome);

// Records the test with the record's sets in its words; returns the outcome.
inline bool test(Check check, bool outcome, const TfoConfig* c) {
  if (tracing()) traceTest(check, outcome, c);
  return outcome;
}
// A test whose parts are recorded under it: its line comes first, and gets
// its outcome once the parts are done.
inline std::size_t testHeading(Check check, const TfoConfig* c) {
  return tracing() ? traceTestHeading(check, c) : 0;
}
inline bool testOutcome(std::size_t heading, bool outcome) {
  if (tracing()) traceTestOutcome(heading, outcome);
  return outcome;
}

// The class of a pair of types in words, with the reason: "an AMR pair (both
// among HR_AMR, FR_AMR, UMTS_AMR_2 and OHR_AMR)".
std::string pairClassWords(CodecType local, CodecType distant);

void tracePairClass(const TfoConfig* c);
void traceVerdict(Verdict verdict);
void traceTestsHeading();
void traceFixedWb();
void traceAdaptiveWbSets(const TfoConfig* c);
void traceNothingToModify(ModeSet iACS);
void traceSingleModeRule(ModeSet iACS);
void traceBothAdaptChoice(ModeSet cSCS);
void traceSingleModeChosen(ModeSet oACS);
void traceImmediateCut(const TfoConfig* c, ModeSet common);
void traceResult(std::string_view name, ModeSet set);
void traceRemoval(ModeSet candidate, unsigned mode, bool lowerOfLocal, bool lowerOfDistant,
                  ModeSet localSet, ModeSet distantSet, int limit);
void traceBothSidesWay(const TfoConfig* c, int rate);
void traceNeitherSideWay(ModeSet common, bool lowerOfBoth);
void traceOneSideWay(bool localAdapts, ModeSet fixedAcs, ModeSet supported, ModeSet common,
                     bool passes);
void traceNoFrHrMatching(const TfoConfig* c, bool frHrPair);
void traceLowModeRule(ModeSet candidate, ModeSet lowest, ModeSet threshold, int rateKind,
                      ModeSet sidesLowest, bool passes);
void traceHighModeRule(ModeSet candidate, ModeSet highest, ModeSet sidesHighest, ModeSet floor,
                       bool passes);

}  // namespace tfo
