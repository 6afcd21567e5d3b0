// SPDX-License-Identifier: Apache-2.0
// The keyword table and its lookup.
#include "keywords.h"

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

// The view is of a constant table, so it stays valid and in the same order between calls. Tab
// completion relies on this, as it keeps its position in the table from one call to the next.
std::span<const Keyword> allKeywords() { return keywords; }

// Leaves *type untouched when nothing is found, so callers must look at the result first.
bool lookupKeyword(std::string_view word, Column column, CodecType* type) {
  for (const Keyword& keyword : keywords) {
    // Word and column must both fit: "FR_AMR-WB" is found in column A but not in column B. Lengths
    // count too, so "UMTS_AMR" does not match "UMTS_AMR_2".
    if (keyword.word == word && (column == Column::a ? keyword.inColumnA : keyword.inColumnB)) {
      *type = keyword.type;
      return true;
    }
  }
  return false;
}

}  // namespace tfo
