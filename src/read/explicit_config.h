// SPDX-License-Identifier: Apache-2.0
// Explicit configurations: a side given by its ACS and SCS texts, MACS and
// OM, and the checks that refuse it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "read/mode_sets.h"
#include "read/sides.h"

namespace tfo {

// The mode set of an eight-character text, highest mode first: "x" or "X"
// for a mode that is present; 0 for a text of another length. All eight at
// once, inlined where a line's sides are settled.
[[gnu::always_inline]] inline ModeSet modeSetOfText(std::string_view text) {
  if (text.size() != 8) return 0;
  if constexpr (std::endian::native == std::endian::little) {
    // A byte is 'x' or 'X' when, lowered, it equals 'x'; the multiplication
    // gathers byte i's mark into bit 7 - i of the top byte.
    std::uint64_t word;
    std::memcpy(&word, text.data(), sizeof word);
    const std::uint64_t other = (word | 0x2020202020202020u) ^ 0x7878787878787878u;
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t marks = ~((((other & low7) + low7) | other) | low7);
    return static_cast<ModeSet>(((marks >> 7) * 0x8040201008040201u) >> 56);
  }
  unsigned set = 0;
  for (std::size_t i = 0; i < 8; ++i) set |= unsigned{(text[i] | 0x20) == 'x'} << (7 - i);
  return static_cast<ModeSet>(set);
}

// The largest MACS an explicit side of the type may have: 4 for FR_AMR,
// HR_AMR and OHR_AMR, else 8.
constexpr int largestMacs(CodecType type) {
  return type == FR_AMR || type == HR_AMR || type == OHR_AMR ? 4 : 8;
}
// The modes a side of the type may hold: HR_AMR lacks 12.2 and 10.2,
// AMR-WB has five.
constexpr ModeSet allowedModes(CodecType type) {
  if (type == HR_AMR) return 0x3F;
  return familyOf(type) == Family::amrWb ? wbAllModes : 0xFF;
}

// The one check of a side's values, as an input line would give them: the
// first fault in the order the console checks an explicit side (ACS and SCS
// not empty, MACS, OM 0 or 1, ACS within SCS, ACS within MACS, only the
// type's modes), or Refusal::none. A GSM side has none: nothing of it is read.
Refusal sideFault(CodecType type, const SideConfig& config, Side side);

// Whether the side passes every check of sideFault, tested at once: most
// sides do, and only the others are looked at check by check.
[[gnu::always_inline]] inline bool passesEveryCheck(CodecType type, const SideConfig& c) {
  const bool within = (c.scs & c.acs) == c.acs && (c.scs & ~allowedModes(type)) == 0;
  const bool macs = c.macs >= std::max(1, nModes(c.acs)) && c.macs <= largestMacs(type);
  return c.acs != 0 && within && macs && static_cast<std::uint32_t>(c.om) <= 1;
}

// Fills the side of the record (its type already set) from the explicit
// items when they pass sideFault, and returns its refusal. Nothing is printed.
// Inlined where a line's sides are settled.
[[gnu::always_inline]] inline Refusal explicitConfigRefusal(TfoConfig* config, Side side,
                                                            std::string_view acsText,
                                                            std::string_view scsText,
                                                            std::int32_t macs, char om) {
  const SideFields fields = fieldsOf(config, side);
  if (familyOf(fields.type) == Family::gsm) {
    store(fields, gsmRow);
    return Refusal::none;
  }
  const SideConfig given{modeSetOfText(acsText), modeSetOfText(scsText), macs,
                         om == 'y'   ? 1
                         : om == 'n' ? 0
                                     : -1};
  if (!passesEveryCheck(fields.type, given)) [[unlikely]] {
    const Refusal refusal = sideFault(fields.type, given, side);
    if (refusal != Refusal::none) return refusal;
  }
  store(fields, given);
  return Refusal::none;
}

}  // namespace tfo
