// SPDX-License-Identifier: Apache-2.0
// The preferred configuration rows of each family, the rules that pick one,
// and their refusal.
#include "read/presets.h"

#include <array>

#include "read/refusals.h"

namespace tfo {

namespace {

constexpr SideConfig amrPresets[16] = {
    {0x01, 0x01, 1, 0}, {0x95, 0x95, 4, 0}, {0x04, 0x04, 1, 0}, {0x08, 0x08, 1, 0},
    {0x10, 0x10, 1, 0}, {0x20, 0x20, 1, 0}, {0x40, 0x40, 1, 0}, {0x80, 0x80, 1, 0},
    {0x05, 0x05, 2, 0}, {0x0D, 0x0D, 3, 0}, {0x1D, 0x1D, 4, 0}, {0x1D, 0xFD, 4, 1},
    {0x4D, 0x4D, 4, 0}, {0x4D, 0xFD, 4, 1}, {0xA5, 0xA5, 4, 0}, {0xA5, 0xFD, 4, 1},
};
// HR_AMR takes this row in place of row 1, which holds 12.2.
constexpr SideConfig hrAmrRow1 = {0x15, 0x15, 3, 0};
// FR_AMR_WB and OHR_AMR_WB, numbers 0 and 1.
constexpr SideConfig wbFixedPreset = {0x07, 0x07, 3, 0};
// OFR_AMR_WB and UMTS_AMR_WB.
constexpr SideConfig wbAdaptivePresets[6] = {
    {0x07, 0x07, 3, 0}, {0x07, 0x1F, 4, 1}, {0x0F, 0x0F, 4, 0},
    {0x0F, 0x1F, 4, 1}, {0x17, 0x17, 4, 0}, {0x17, 0x1F, 4, 1},
};

// The rules in their order. Negative numbers are refused too, except for the
// GSM types, whose row never depends on the number.
constexpr bool ruleRow(CodecType type, std::int32_t number, SideConfig* row) {
  if (type == HR_AMR && (number == 6 || number == 7 || number > 10)) return false;
  if (number > 15) return false;
  switch (familyOf(type)) {
    case Family::amr:
      if (number < 0) return false;
      *row = amrPresets[number];
      if (type == HR_AMR && row->scs == 0x95) *row = hrAmrRow1;
      return true;
    case Family::amrWb:
      if (type == FR_AMR_WB || type == OHR_AMR_WB) {
        if (number < 0 || number > 1) return false;
        *row = wbFixedPreset;
      } else {
        if (number < 0 || number > 5) return false;
        *row = wbAdaptivePresets[number];
      }
      return true;
    case Family::gsm: *row = gsmRow; return true;
    case Family::none: break;
  }
  return false;
}

// The rows of every type for the numbers 0 to 15, worked out at compile
// time: a third faster than the rules (bench presetRows); a MACS of 0 marks
// a refusal.
constexpr auto presetRows = [] {
  std::array<std::array<SideConfig, 16>, codecTypeCount> rows{};
  for (int type = 0; type < codecTypeCount; ++type) {
    for (int number = 0; number < 16; ++number) {
      if (!ruleRow(static_cast<CodecType>(type), number, &rows[type][number]))
        rows[type][number] = {};
    }
  }
  return rows;
}();

// Runs for every side given by a number.
[[gnu::always_inline]] inline bool lookupRow(CodecType type, std::int32_t number, SideConfig* row) {
  const auto index = static_cast<std::uint32_t>(type);
  SideConfig found{};
  if (index < codecTypeCount && number >= 0 && number < 16) {
    found = presetRows[index][number];
  } else if (!ruleRow(type, number, &found)) {
    return false;
  }
  if (found.macs == 0) return false;
  *row = found;
  return true;
}

}  // namespace

bool presetRow(CodecType type, std::int32_t number, SideConfig* row) {
  return lookupRow(type, number, row);
}

bool presetRowByRules(CodecType type, std::int32_t number, SideConfig* row) {
  return ruleRow(type, number, row);
}

Refusal preferredConfigRefusal(TfoConfig* config, Side side, std::int32_t number) {
  const SideFields fields = fieldsOf(config, side);
  SideConfig row;
  if (!lookupRow(fields.type, number, &row)) return onSide(Refusal::localPreferredNotAllowed, side);
  store(fields, row);
  return Refusal::none;
}

PreferredNumbers preferredNumbers(CodecType type) {
  PreferredNumbers accepted;
  SideConfig row;
  for (int number = 0; number < 16; ++number) {
    if (presetRow(type, number, &row))
      accepted.numbers[accepted.count++] = static_cast<std::int8_t>(number);
  }
  return accepted;
}

}  // namespace tfo
