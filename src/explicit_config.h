// SPDX-License-Identifier: Apache-2.0
// Explicit configurations: a side given by its ACS and SCS texts, MACS and
// OM, and the checks that refuse it.
#pragma once

#include <cstdint>
#include <string_view>

#include "sides.h"

namespace tfo {

// The mode set of an eight-character text, highest mode first: "x" or "X"
// for a mode that is present; 0 for a text of another length.
ModeSet s2cs(std::string_view text);

// The largest MACS an explicit side of the type may have: 4 for FR_AMR,
// HR_AMR and OHR_AMR, else 8.
int largestMacs(CodecType type);
// The modes an explicit side of the type may hold: HR_AMR lacks 12.2 and 10.2.
ModeSet allowedModes(CodecType type);

// Fills the side of the record (its type already set) from the explicit
// items, checking them in their fixed order: an empty view when accepted,
// else the message of the first check that fails. Nothing is printed.
std::string_view explicitConfigRefusal(TfoConfig* config, Side side, std::string_view acsText,
                                       std::string_view scsText, std::int32_t macs, char om);

}  // namespace tfo
