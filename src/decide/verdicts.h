// SPDX-License-Identifier: Apache-2.0
// The verdicts: their printed texts, stable identifiers and kinds, as one
// table (the functions are declared in the public header).
#pragma once

#include <string_view>

#include "tfo/tfo.h"

namespace tfo {

// The heading that every verdict of a UMTS AMR pair starts with.
inline constexpr std::string_view singleModeHeading =
    "Since Dec 2004: UMTS_AMR and UMTS_AMR_2 are only compatible \n"
    "in single mode configurations! \n\n";

// The verdict on one line, as verdictLine gives it: a view of a constant.
std::string_view verdictLineText(Verdict verdict);

}  // namespace tfo
