// SPDX-License-Identifier: Apache-2.0
// The name tables of codec types and modes.
#include "names.h"

#include <bit>

#include "output.h"

namespace tfo {

namespace {

// Turns codec types and single-bit modes into display text by table lookup, checking each argument
// first so that no index leaves its table. The codec names are indexed by the numeric value of
// CodecType, and codecKeyword cuts their padding off again.
constexpr std::string_view codecNames[codecTypeCount] = {
    "HR_AMR     ", "FR_AMR     ", "UMTS_AMR   ", "UMTS_AMR_2 ", "OHR_AMR    ", "FR_AMR-WB  ",
    "OHR_AMR-WB ", "OFR_AMR-WB ", "UMTS_AMR-WB", "GSM_EFR    ", "GSM_FR     ", "GSM_HR     ",
};

// Indexed by bit number, lowest mode first.
constexpr std::string_view amrModeNames[8] = {"4.75", "5.15", "5.90", "6.70",
                                              "7.40", "7.95", "10.2", "12.2"};
constexpr std::string_view wbModeNames[5] = {" 6.60", " 8.85", "12.65", "15.85", "23.85"};

bool inCatalogue(CodecType type) {
  // The unsigned cast turns a negative type into a huge value, so one comparison covers both ends.
  return static_cast<std::uint32_t>(type) < static_cast<std::uint32_t>(codecTypeCount);
}

}  // namespace

std::string_view codecName(CodecType type) {
  if (inCatalogue(type)) return codecNames[type];
  writeErr("ERROR in name of Codec Type()\n");
  return "????????????";
}

std::string_view codecKeyword(CodecType type) {
  if (!inCatalogue(type)) return {};
  const std::string_view name = codecNames[type];
  // A name that fills all 11 characters has no blank; find then gives npos and substr keeps it
  // whole.
  return name.substr(0, name.find(' '));
}

std::string_view modeName(unsigned mode) {
  // 0x10 is bit 4 and gives "7.40"; 0 and sets of several modes are refused.
  if (std::has_single_bit(mode) && mode <= mode12_2) return amrModeNames[std::countr_zero(mode)];
  writeErr("ERROR in Codec Mode ()\n");
  return "????";
}

std::string_view WBmodeName(unsigned mode) {
  if (std::has_single_bit(mode) && mode < 32) return wbModeNames[std::countr_zero(mode)];
  writeErr("ERROR in WB Codec Mode ()\n");
  return "????";
}

}  // namespace tfo
