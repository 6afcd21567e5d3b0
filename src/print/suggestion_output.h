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

// What the console read: where, the line, and for an accepted line its pair.
struct SuggestedLine {
  std::string_view source;
  long line;
  std::string_view input;  // without its line end
  Refusal refusal;         // why it was refused; none for an accepted line
  const TfoConfig* pair;   // null for a refused line
  std::array<SideForm, 2> forms;
};

struct SuggestionSettings {
  RecordFormat format;
  SearchSides sides;
  std::size_t limit;
  bool explain;  // how the first suggestion's verdict comes about
};

// The CSV header row of the suggestion records.
void writeSuggestionHeader(Output& output, const SuggestionSettings& settings);
// The search for an accepted line and what it found; for a refused line in
// the record formats, its record.
void writeSuggestions(Output& output, const SuggestionSettings& settings,
                      const SuggestedLine& line);

}  // namespace tfo
