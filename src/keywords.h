// SPDX-License-Identifier: Apache-2.0
// The codec keywords of input lines and the two columns in which they are
// looked up.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "tfo/tfo.h"

namespace tfo {

// Column A serves the sides given by a preferred configuration number,
// column B the sides given explicitly.
enum class Column : std::uint8_t { a, b };

// Finds the word, whole and with case, among the keywords of the column.
bool lookupKeyword(std::string_view word, Column column, CodecType* type);

struct Keyword {
  std::string_view word;
  CodecType type;
  bool inColumnA;
  bool inColumnB;
};
// Every keyword, each codec type's own spelling first.
std::span<const Keyword> allKeywords();

}  // namespace tfo
