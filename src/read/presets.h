// SPDX-License-Identifier: Apache-2.0
// Preferred configurations: the fixed rows that a codec type's number gives.
#pragma once

#include <cstdint>
#include <string_view>

#include "read/sides.h"

namespace tfo {

// The row that the type's preferred configuration number gives; false for a
// number that the type refuses.
bool presetRow(CodecType type, std::int32_t number, SideConfig* row);

// The same from the rules themselves, which the table of presetRow is
// worked out from at compile time.
bool presetRowByRules(CodecType type, std::int32_t number, SideConfig* row);

// The preferred configuration numbers the type accepts, in order.
PreferredNumbers preferredNumbers(CodecType type);

// Fills the side of the record (its type already set) from the number and
// returns its refusal (Refusal::none when accepted). Nothing is printed.
Refusal preferredConfigRefusal(TfoConfig* config, Side side, std::int32_t number);

}  // namespace tfo
