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
// The modes a side of the type may hold: HR_AMR lacks 12.2 and 10.2,
// AMR-WB has five.
ModeSet allowedModes(CodecType type);

// The one check of a side's values, as an input line would give them: the
// first fault in the order the console checks an explicit side (ACS and SCS
// not empty, MACS, OM 0 or 1, ACS within SCS, ACS within MACS, only the
// type's modes), or Refusal::none. A GSM side has none: nothing of it is read.
Refusal sideFault(CodecType type, const SideConfig& config, Side side);

// Fills the side of the record (its type already set) from the explicit
// items when they pass sideFault, and returns its refusal. Nothing is printed.
Refusal explicitConfigRefusal(TfoConfig* config, Side side, std::string_view acsText,
                              std::string_view scsText, std::int32_t macs, char om);

}  // namespace tfo
