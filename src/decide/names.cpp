// SPDX-License-Identifier: Apache-2.0
// The name tables of codec types and modes.
#include "decide/names.h"

#include <bit>

namespace tfo {

namespace {

// Indexed by bit number, lowest mode first.
constexpr std::string_view amrModeNames[8] = {"4.75", "5.15", "5.90", "6.70",
                                              "7.40", "7.95", "10.2", "12.2"};
// Four-character names carry a leading space to fill five columns; modeOf and modeNameOf strip it.
constexpr std::string_view wbModeNames[5] = {" 6.60", " 8.85", "12.65", "15.85", "23.85"};

// The unsigned comparison turns a negative value into a large one, so one test covers both ends.
bool inCatalogue(CodecType type) {
  return static_cast<std::uint32_t>(type) < static_cast<std::uint32_t>(codecTypeCount);
}

}  // namespace

std::string_view codecName(CodecType type) {
  if (inCatalogue(type)) return codecNames[type];
  return "????????????";
}

std::string_view codecKeyword(CodecType type) {
  if (!inCatalogue(type)) return {};
  const std::string_view name = codecNames[type];
  // A name that fills the whole width, such as UMTS_AMR-WB, has no space; find then gives npos and
  // substr keeps all of it.
  return name.substr(0, name.find(' '));
}

std::string_view modeName(unsigned mode) {
  // A single bit rules out 0 and sets of several modes, and the upper bound keeps the index inside
  // the table: 0x10 is bit 4, "7.40".
  if (std::has_single_bit(mode) && mode <= mode12_2) return amrModeNames[std::countr_zero(mode)];
  return "????";
}

std::string_view WBmodeName(unsigned mode) {
  if (std::has_single_bit(mode) && mode < 32) return wbModeNames[std::countr_zero(mode)];
  return "????";
}

std::string modeOf(ModeSet mode, bool wideband) {
  // Tested first, since the lookups would give 0 the placeholder.
  if (mode == 0) return "none";
  std::string_view name = wideband ? WBmodeName(mode) : modeName(mode);
  name.remove_prefix(name.find_first_not_of(' '));
  return std::string(name);
}

std::string modeNames(ModeSet set, bool wideband, std::string_view separator) {
  std::string names;
  // An empty set gives an empty string, and bits above 0x80 are ignored.
  for (unsigned mode = 0x80; mode != 0; mode >>= 1) {
    if ((set & mode) == 0) continue;
    if (!names.empty()) names += separator;
    names += modeOf(static_cast<ModeSet>(mode), wideband);
  }
  return names;
}

std::string modeList(ModeSet set, bool wideband) {
  std::string list(1, '{');
  list += modeNames(set, wideband);
  list += '}';
  return list;
}

// Takes a bit number, not a mask as modeName does; out of range gives an empty view.
std::string_view modeNameOf(int bit, bool wideband) {
  if (bit < 0 || bit >= setModeCount(wideband)) return {};
  std::string_view name = wideband ? wbModeNames[bit] : amrModeNames[bit];
  name.remove_prefix(name.find_first_not_of(' '));
  return name;
}

std::string setNotation(ModeSet set, bool wideband) {
  char text[8];
  // The string copies the characters before the local buffer goes away.
  return std::string(modeSetText(set, wideband, &text));
}

std::string typeName(CodecType type) { return std::string(codecKeyword(type)); }

std::string_view modeSetText(ModeSet set, bool wideband, char (*text)[8]) {
  const int modes = wideband ? 5 : 8;
  // The highest mode comes first: wideband 0x05 gives "--x-x". No terminator is written, so use
  // the view's length, and only while the caller's buffer lives.
  for (int i = 0; i < modes; ++i) (*text)[i] = (set >> (modes - 1 - i) & 1) != 0 ? 'x' : '-';
  return {*text, static_cast<std::size_t>(modes)};
}

}  // namespace tfo
