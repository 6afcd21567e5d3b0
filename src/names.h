// SPDX-License-Identifier: Apache-2.0
// The display names of codec types and modes, as the result table prints
// them; a bad argument gets a placeholder and a line on standard error.
#pragma once

#include <string_view>

#include "tfo/tfo.h"

namespace tfo {

std::string_view codecName(CodecType type);  // padded to 11 characters
std::string_view modeName(unsigned mode);    // an AMR mode, "12.2"
std::string_view WBmodeName(unsigned mode);  // an AMR-WB mode, padded to 5: " 6.60"

}  // namespace tfo
