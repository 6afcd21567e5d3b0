// SPDX-License-Identifier: Apache-2.0
// The suggested changes of a pair as the program prints them: in text, or
// as CSV or JSON records, one for each suggestion.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "print/records.h"
#include "tfo/tfo.h"

namespace tfo {

struct SuggestionSettings {
  RecordFormat format;
  SearchSides sides;
  std::size_t limit;
  bool explain;  // how the first suggestion's verdict comes about
};

// The CSV header row of the suggestion records.
void writeSuggestionHeader(Output& output, const SuggestionSettings& settings);
// The search for the record's pair (its sides as read, undecided) and what
// it found; for a refused line in the record formats, its record.
void writeSuggestions(Output& output, const SuggestionSettings& settings, const RunRecord& line);

}  // namespace tfo
