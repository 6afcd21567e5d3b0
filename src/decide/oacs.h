// SPDX-License-Identifier: Apache-2.0
// The low- and high-mode rules, and the rule sequences that pick an
// optimised ACS when both sides may be modified.
#pragma once

#include <cstdint>
#include <string_view>

#include "decide/trace.h"
#include "tfo/tfo.h"

namespace tfo {

template <class Notes>
int lowModeRule(Notes& notes, ModeSet localAcs, ModeSet distantAcs, ModeSet candidate,
                int rateKind);
template <class Notes>
int highModeRule(Notes& notes, ModeSet localAcs, ModeSet distantAcs, ModeSet candidate);

// The optimised ACS chosen from the candidates with at most limit modes, by
// the half-rate (rateKind 0) or full-rate (1) rules. Any other rate kind is
// an internal failure, noted in the notes, with no mode chosen.
template <class Notes>
ModeSet calc_OACS(Notes& notes, ModeSet candidates, std::int32_t limit, std::int32_t rateKind);
template <class Notes>
ModeSet calc_OACS_FR(Notes& notes, ModeSet candidates, std::int32_t limit);
// The message of a point of the sequences that the rules never reach, 1 to 6,
// with its line end.
std::string_view pointMessage(int point);

template <class Notes>
ModeSet calc_OACS_HR(Notes& notes, ModeSet candidates, std::int32_t limit);

// Made once, in the decision's own files, for both kinds of notes.
extern template int lowModeRule(DecisionNotes&, ModeSet, ModeSet, ModeSet, int);
extern template int lowModeRule(QuietNotes&, ModeSet, ModeSet, ModeSet, int);
extern template int highModeRule(DecisionNotes&, ModeSet, ModeSet, ModeSet);
extern template int highModeRule(QuietNotes&, ModeSet, ModeSet, ModeSet);
extern template ModeSet calc_OACS(DecisionNotes&, ModeSet, std::int32_t, std::int32_t);
extern template ModeSet calc_OACS(QuietNotes&, ModeSet, std::int32_t, std::int32_t);
extern template ModeSet calc_OACS_FR(DecisionNotes&, ModeSet, std::int32_t);
extern template ModeSet calc_OACS_FR(QuietNotes&, ModeSet, std::int32_t);
extern template ModeSet calc_OACS_HR(DecisionNotes&, ModeSet, std::int32_t);
extern template ModeSet calc_OACS_HR(QuietNotes&, ModeSet, std::int32_t);

}  // namespace tfo
