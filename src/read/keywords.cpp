// SPDX-License-Identifier: Apache-2.0
// The keyword table and its lookup.
#include "read/keywords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace tfo {

namespace {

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

}  // namespace

std::span<const Keyword> allKeywords() { return keywords; }

// The table in order: the compiler turns the comparisons with its constant
// words into tests of length and a few loads, cheaper than a hash to a slot
// (bench keywordsInOrder against keywordsBySlot).
bool lookupKeyword(std::string_view word, Column column, CodecType* type) {
  for (const Keyword& keyword : keywords) {
    if (keyword.word == word && (column == Column::a ? keyword.inColumnA : keyword.inColumnB)) {
      *type = keyword.type;
      return true;
    }
  }
  return false;
}

std::size_t editDistance(std::string_view a, std::string_view b) {
  if (b.size() > 32) return std::max(a.size(), b.size());  // no word near enough
  std::array<std::size_t, 33> row;  // the distances of a's prefix to each prefix of b
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

bool sameLetters(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool lookupKeywordAnyCase(std::string_view word, Column column, CodecType* type) {
  if (lookupKeyword(word, column, type)) return true;
  int named = 0;
  for (const Keyword& keyword : allKeywords()) {
    const bool inColumn = column == Column::a ? keyword.inColumnA : keyword.inColumnB;
    if (!inColumn || !sameLetters(keyword.word, word) || (named != 0 && *type == keyword.type))
      continue;
    *type = keyword.type;
    ++named;
  }
  return named == 1;
}

std::string_view nearestWord(std::string_view word, std::span<const std::string_view> words) {
  std::string_view nearest;
  std::size_t best = 3;  // at most two edits away, or the same word in another case
  for (const std::string_view candidate : words) {
    if (candidate == word) continue;
    const bool sameLetters = tfo::sameLetters(candidate, word);
    // The distance is at least the difference in length: most words are
    // too far for their distance to be worked out.
    const std::size_t apart =
        std::max(word.size(), candidate.size()) - std::min(word.size(), candidate.size());
    if (!sameLetters && (apart >= best || apart * 3 > candidate.size())) continue;
    const std::size_t distance = sameLetters ? 0 : editDistance(word, candidate);
    if (distance < best && distance * 3 <= candidate.size()) {
      best = distance;
      nearest = candidate;
    }
  }
  return nearest;
}

std::string_view nearestKeyword(std::string_view word, Column column) {
  std::array<std::string_view, std::size(keywords)> words;
  std::size_t count = 0;
  for (const Keyword& keyword : keywords) {
    if (column == Column::a ? keyword.inColumnA : keyword.inColumnB) words[count++] = keyword.word;
  }
  return nearestWord(word, {words.data(), count});
}

}  // namespace tfo
