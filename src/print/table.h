// SPDX-License-Identifier: Apache-2.0
// The result table: both sides' sets beside iACS, oACS and cSCS, a row for
// each mode, for the pairs that have one.
#pragma once

#include <cstddef>

#include "tfo/tfo.h"

namespace tfo {

// The longest table: two names of twelve, two MACS of eleven, the longer OM
// line, and eight rows, and the byte that the last row's copy writes beyond.
inline constexpr std::size_t largestTable = 2 + 12 + 4 + 12 + 8 + 11 + 11 + 11 + 64 + 8 * 19 + 1;

// Writes the table of a decided pair from at on, where there is room for
// largestTable bytes, and returns its end: at itself for the pair classes
// without a table (all but AMR and AMR-WB).
char* writeTable(const TfoConfig* config, char* at);
// The same into a buffer of largestTable bytes; the table's size.
std::size_t formatTable(const TfoConfig* config, char* into);

}  // namespace tfo
