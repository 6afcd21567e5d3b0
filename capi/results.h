// SPDX-License-Identifier: Apache-2.0
// The library's values as the C interface's structs give them.
#pragma once

#include <cstddef>
#include <string_view>

#include "tfo/tfo.h"
#include "tfo/tfo_c.h"

namespace tfo_c {

// The search sides by TFO_SIDES_.
inline constexpr tfo::SearchSides searchSides[] = {tfo::SearchSides::both, tfo::SearchSides::local,
                                                   tfo::SearchSides::distant};

// A side of the pair, given as the form says.
tfo_side sideOf(const tfo::TfoConfig& pair, tfo::Side which, const tfo::SideForm& form);
// The TFO_KIND_ of a verdict.
int32_t kindOf(tfo::Verdict verdict);
// The text cut to the capacity (not 0), NUL-terminated, in the buffer.
void copyText(std::string_view text, char* buffer, std::size_t capacity);

}  // namespace tfo_c
