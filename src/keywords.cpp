// SPDX-License-Identifier: Apache-2.0
// The keyword table, and its lookup by length on packed words.
#include "keywords.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace tfo {

namespace {

struct Keyword {
  std::string_view word;
  CodecType type;
  bool inColumnA;
  bool inColumnB;
};

// clang-format off
constexpr Keyword keywords[] = {
    // word            type          A      B
    {"FR_AMR",         FR_AMR,       true,  true},
    {"HR_AMR",         HR_AMR,       true,  true},
    {"OHR_AMR",        OHR_AMR,      true,  true},
    {"UMTS_AMR",       UMTS_AMR,     true,  true},
    {"UMTS_AMR_2",     UMTS_AMR_2,   true,  true},
    {"UMTS_AMR2",      UMTS_AMR_2,   true,  true},
    {"FR_AMR-WB",      FR_AMR_WB,    true,  false},
    {"OFR_AMR-WB",     OFR_AMR_WB,   true,  false},
    {"OHR_AMR-WB",     OHR_AMR_WB,   true,  false},
    {"UMTS_AMR-WB",    UMTS_AMR_WB,  true,  false},
    {"FR_AMR_WB",      FR_AMR_WB,    true,  false},
    {"OFR_AMR_WB",     OFR_AMR_WB,   true,  false},
    {"OHR_AMR_WB",     OHR_AMR_WB,   true,  false},
    {"UMTS_AMR_WB",    UMTS_AMR_WB,  true,  false},
    {"GSM_EFR",        GSM_EFR,      true,  true},
    {"GSM_FR",         GSM_FR,       true,  true},
    {"GSM_HR",         GSM_HR,       true,  true},
};
// clang-format on

// The keywords ordered by length, and where each length begins: a word is
// compared only with the keywords of its own length.
constexpr std::size_t shortestKeyword = 6;
constexpr std::size_t longestKeyword = 11;

// A word of 4 to 16 characters as two numbers, from two loads of fixed size
// that overlap where it is short: two words of the same length are equal
// exactly when their packed forms are.
struct PackedWord {
  std::uint64_t head, tail;
  bool operator==(const PackedWord&) const = default;
};
template <std::size_t Size>
constexpr std::uint64_t packedBytes(const char* text) {
  using Word = std::conditional_t<Size == 8, std::uint64_t, std::uint32_t>;
  if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
    Word word;
    std::memcpy(&word, text, Size);  // one load
    return word;
  }
  std::uint64_t value = 0;  // the first character in the lowest byte
  for (std::size_t i = 0; i < Size; ++i)
    value |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  return value;
}
constexpr PackedWord packedWord(std::string_view word) {
  const char* last = word.data() + word.size();
  if (word.size() >= 8) return {packedBytes<8>(word.data()), packedBytes<8>(last - 8)};
  return {packedBytes<4>(word.data()), packedBytes<4>(last - 4)};
}
static_assert(shortestKeyword >= 4 && longestKeyword <= 16);

struct KeywordIndex {
  std::array<Keyword, std::size(keywords)> byLength;
  std::array<PackedWord, std::size(keywords)> packed;
  std::array<std::size_t, longestKeyword + 2> firstOfLength;
};
constexpr KeywordIndex keywordIndex = [] {
  KeywordIndex index{};
  std::size_t next = 0;
  for (std::size_t length = 0; length <= longestKeyword; ++length) {
    index.firstOfLength[length] = next;
    for (const Keyword& keyword : keywords) {
      if (keyword.word.size() != length) continue;
      index.packed[next] = packedWord(keyword.word);
      index.byLength[next++] = keyword;
    }
  }
  index.firstOfLength[longestKeyword + 1] = next;
  if (next != std::size(keywords) || index.firstOfLength[shortestKeyword] != 0)
    throw "a keyword is shorter than shortestKeyword or longer than longestKeyword";
  return index;
}();

}  // namespace

bool lookupKeyword(std::string_view word, Column column, CodecType* type) {
  if (word.size() < shortestKeyword || word.size() > longestKeyword) return false;
  const std::size_t end = keywordIndex.firstOfLength[word.size() + 1];
  const PackedWord packed = packedWord(word);
  for (std::size_t i = keywordIndex.firstOfLength[word.size()]; i < end; ++i) {
    const Keyword& keyword = keywordIndex.byLength[i];
    if (keywordIndex.packed[i] == packed &&
        (column == Column::a ? keyword.inColumnA : keyword.inColumnB)) {
      *type = keyword.type;
      return true;
    }
  }
  return false;
}

}  // namespace tfo
