// SPDX-License-Identifier: Apache-2.0
// The checks of an explicit side, in the order they run, with their messages.
#include "explicit_config.h"

#include <array>
#include <bit>
#include <cstring>

#include "mode_sets.h"
#include "refusals.h"

namespace tfo {

namespace {

constexpr auto presentMarks = [] {
  std::array<std::uint8_t, 256> marks{};
  marks['x'] = marks['X'] = 1;
  return marks;
}();

}  // namespace

int largestMacs(CodecType type) {
  return type == FR_AMR || type == HR_AMR || type == OHR_AMR ? 4 : 8;
}

ModeSet allowedModes(CodecType type) {
  if (type == HR_AMR) return 0x3F;
  return familyOf(type) == Family::amrWb ? wbAllModes : 0xFF;
}

ModeSet s2cs(std::string_view text) {
  if (text.size() != 8) return 0;
  if constexpr (std::endian::native == std::endian::little) {
    // All eight at once: a byte is 'x' or 'X' when, lowered, it equals 'x';
    // the multiplication gathers byte i's mark into bit 7 - i of the top byte.
    std::uint64_t word;
    std::memcpy(&word, text.data(), sizeof word);
    const std::uint64_t other = (word | 0x2020202020202020u) ^ 0x7878787878787878u;
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t marks = ~((((other & low7) + low7) | other) | low7);
    return static_cast<ModeSet>(((marks >> 7) * 0x8040201008040201u) >> 56);
  }
  unsigned set = 0;
  for (std::size_t i = 0; i < 8; ++i)
    set |= unsigned{presentMarks[static_cast<unsigned char>(text[i])]} << (7 - i);
  return static_cast<ModeSet>(set);
}

Refusal sideFault(CodecType type, const SideConfig& c, Side side) {
  if (familyOf(type) == Family::gsm) return Refusal::none;  // nothing of it is read
  const auto fault = [side](Refusal local) { return onSide(local, side); };
  if (c.acs == 0) return fault(Refusal::localAcsLength);
  if (c.scs == 0) return fault(Refusal::localScsLength);
  if (c.macs > largestMacs(type) && largestMacs(type) == 4) return fault(Refusal::localMacsOver4);
  if (c.macs < 1 || c.macs > 8) return fault(Refusal::localMacsRange);
  if (c.om != 0 && c.om != 1) return fault(Refusal::localOmValue);
  if ((c.scs & c.acs) != c.acs) return fault(Refusal::localAcsNotWithinScs);
  if (c.macs < nModes(c.acs)) return fault(Refusal::localAcsOverMacs);
  if (((c.scs | c.acs) & ~allowedModes(type)) != 0) return fault(Refusal::localHrTopModes);
  return Refusal::none;
}

Refusal explicitConfigRefusal(TfoConfig* config, Side side, std::string_view acsText,
                              std::string_view scsText, std::int32_t macs, char om) {
  const SideFields fields = fieldsOf(config, side);
  if (familyOf(fields.type) == Family::gsm) {
    store(fields, gsmRow);
    return Refusal::none;
  }
  const SideConfig given{s2cs(acsText), s2cs(scsText), macs, om == 'y' ? 1 : om == 'n' ? 0 : -1};
  const Refusal refusal = sideFault(fields.type, given, side);
  if (refusal == Refusal::none) store(fields, given);
  return refusal;
}

}  // namespace tfo
