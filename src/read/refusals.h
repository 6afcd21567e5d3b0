// SPDX-License-Identifier: Apache-2.0
// The refusals of input lines: each one's identifier and the message the
// console writes for it, as one table.
#pragma once

#include <string_view>

#include "tfo/tfo.h"

namespace tfo {

// The message as the console writes it on standard error: two bells, the
// words, a line end. Empty for Refusal::none.
std::string_view refusalText(Refusal refusal);

// The refusal of one side: the local one, or its distant twin.
constexpr Refusal onSide(Refusal local, Side side) {
  return static_cast<Refusal>(static_cast<int>(local) + (side == Side::distant ? 1 : 0));
}

}  // namespace tfo
