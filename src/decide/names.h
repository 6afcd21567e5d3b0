// SPDX-License-Identifier: Apache-2.0
// The display names of codec types and modes, as the result table prints
// them, and the words in which sets and modes are named elsewhere; a bad
// argument gets a placeholder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tfo/tfo.h"

namespace tfo {

// The codec types' names as the table prints them, padded to 11 characters.
inline constexpr std::size_t codecNameWidth = 11;
inline constexpr std::string_view codecNames[codecTypeCount] = {
    "HR_AMR     ", "FR_AMR     ", "UMTS_AMR   ", "UMTS_AMR_2 ", "OHR_AMR    ", "FR_AMR-WB  ",
    "OHR_AMR-WB ", "OFR_AMR-WB ", "UMTS_AMR-WB", "GSM_EFR    ", "GSM_FR     ", "GSM_HR     ",
};

std::string_view codecName(CodecType type);  // one of codecNames, or a placeholder
std::string_view modeName(unsigned mode);    // an AMR mode, "12.2"
std::string_view WBmodeName(unsigned mode);  // an AMR-WB mode, padded to 5: " 6.60"

// One mode by its name ("none" for no mode), a set's modes by their names,
// highest first, with the separator between them ("12.2, 7.40"), the same in
// braces ("{12.2, 7.40}"), and a codec type by its keyword.
std::string modeOf(ModeSet mode, bool wideband = false);
std::string modeNames(ModeSet set, bool wideband = false, std::string_view separator = ", ");
std::string modeList(ModeSet set, bool wideband = false);
std::string typeName(CodecType type);

// A mode set in the input's notation, highest mode first: eight characters
// for AMR sets, five for AMR-WB sets, written into text.
std::string_view modeSetText(ModeSet set, bool wideband, char (*text)[8]);

}  // namespace tfo
