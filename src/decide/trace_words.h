// SPDX-License-Identifier: Apache-2.0
// The words of a decision's trace, made from the typed steps it recorded,
// after the decision: one line or more for each step.
#pragma once

#include <string>
#include <string_view>

#include "decide/items.h"
#include "decide/trace.h"
#include "tfo/tfo.h"

namespace tfo {

// Appends the words of the steps to the trace.
void traceWords(const DecisionSteps& steps, DecisionTrace& trace);

// The test's label in its chain: "a", "c1".
std::string_view checkLabel(Check check);

// The class of a pair of types in words, with the reason: "an AMR pair (both
// among HR_AMR, FR_AMR, UMTS_AMR_2 and OHR_AMR)".
std::string pairClassWords(CodecType local, CodecType distant);

// The cut of lowerPartCut followed mode by mode from the top, each mode cut
// off recorded in the trace (when given) with the test it failed; gives what
// lowerPartCut gives.
ModeSet lowerPartCutByModes(ModeSet candidate, int localFlag, int distantFlag, ModeSet localSet,
                            ModeSet distantSet, int limit, DecisionTrace* trace = nullptr);

}  // namespace tfo
