// SPDX-License-Identifier: Apache-2.0
// The codec keywords of input lines and the two columns in which they are
// looked up.
#pragma once

#include <cstddef>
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
// The same, or the one codec type whose keywords of the column the word
// names without regard to case (as an option's value may): false for none,
// or for words that name several.
bool lookupKeywordAnyCase(std::string_view word, Column column, CodecType* type);

// Whether the two words are the same but for the case of their letters.
bool sameLetters(std::string_view a, std::string_view b);

// Every keyword, each codec type's own spelling first.
std::span<const Keyword> allKeywords();

// The number of single-character edits from one word to the other.
std::size_t editDistance(std::string_view a, std::string_view b);
// The word of the list that the word was most likely meant to be: the same
// in another case, or one or two edits away; empty when none is near.
std::string_view nearestWord(std::string_view word, std::span<const std::string_view> words);
// The same among the keywords of a column.
std::string_view nearestKeyword(std::string_view word, Column column);

}  // namespace tfo
