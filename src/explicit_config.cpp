// SPDX-License-Identifier: Apache-2.0
// The checks of an explicit side, in the order they run, with their messages.
#include "explicit_config.h"

#include <array>
#include <bit>
#include <cstring>

#include "mode_sets.h"

namespace tfo {

namespace {

enum ExplicitCheck {
  acsLength,
  scsLength,
  macsOver4,
  macsRange,
  omValue,
  acsInScs,
  acsSize,
  hrTop
};
constexpr std::string_view explicitRefusals[8][2] = {
    {"\a\aERROR: l_ACS not 8 chars long\n", "\a\aERROR: d_ACS not 8 chars long\n"},
    {"\a\aERROR: l_SCS not 8 chars long\n", "\a\aERROR: d_SCS not 8 chars long\n"},
    {"\a\aERROR: l_MACS bigger than 4\n", "\a\aERROR: d_MACS bigger than 4\n"},
    {"\a\aERROR: l_MACS not between 1 and 8\n", "\a\aERROR: d_MACS not between 1 and 8\n"},
    {"\a\aERROR: l_OM not 'y' or 'n'\n", "\a\aERROR: d_OM not 'y' or 'n'\n"},
    {"\a\aERROR: l_ACS not in l_SCS\n", "\a\aERROR: d_ACS not in d_SCS\n"},
    {"\a\aERROR: More modes in l_ACS than what l_MACS allows \n",
     "\a\aERROR: More modes in d_ACS than what d_MACS allows \n"},
    {"\a\aERROR: Highest two AMR modes not allowed in local HR_AMR:\n",
     "\a\aERROR: Highest two AMR modes not allowed in distant HR_AMR:\n"},
};

constexpr auto presentMarks = [] {
  std::array<std::uint8_t, 256> marks{};
  marks['x'] = marks['X'] = 1;
  return marks;
}();

}  // namespace

int largestMacs(CodecType type) {
  return type == FR_AMR || type == HR_AMR || type == OHR_AMR ? 4 : 8;
}

ModeSet allowedModes(CodecType type) { return type == HR_AMR ? 0x3F : 0xFF; }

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

std::string_view explicitConfigRefusal(TfoConfig* config, Side side, std::string_view acsText,
                                       std::string_view scsText, std::int32_t macs, char om) {
  const SideFields fields = fieldsOf(config, side);
  auto refuse = [side](ExplicitCheck check) {
    return explicitRefusals[check][static_cast<int>(side)];
  };
  const CodecType type = fields.type;
  if (familyOf(type) == Family::gsm) {
    store(fields, gsmRow);
    return {};
  }
  const ModeSet acs = fields.acs = s2cs(acsText);
  if (acs == 0) return refuse(acsLength);
  const ModeSet scs = fields.scs = s2cs(scsText);
  if (scs == 0) return refuse(scsLength);
  if (macs > largestMacs(type) && largestMacs(type) == 4) return refuse(macsOver4);
  if (macs < 1 || macs > 8) return refuse(macsRange);
  fields.macs = macs;
  if (om != 'y' && om != 'n') return refuse(omValue);
  fields.om = om == 'y' ? 1 : 0;
  if ((scs & acs) != acs) return refuse(acsInScs);
  if (macs < nModes(acs)) return refuse(acsSize);
  if (((scs | acs) & ~allowedModes(type)) != 0) return refuse(hrTop);
  return {};
}

}  // namespace tfo
