// SPDX-License-Identifier: Apache-2.0
// The suggested changes of a pair as the program prints them: in text, or
// as CSV or JSON records, one for each suggestion.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "records.h"
#include "tfo/tfo.h"

namespace tfo {

// What the console read: where, the line, and for an accepted line its pair.
struct SuggestedLine {
  std::string_view source;
  long line;
  std::string_view input;    // without its line end
  std::string_view message;  // the refusal, without bells and line end
  const TfoConfig* pair;     // null for a refused line
  std::array<SideForm, 2> forms;
};

struct SuggestionSettings {
  OutputFormat format;
  SearchSides sides;
  std::size_t limit;
  bool explain;  // how the first suggestion's verdict comes about
};

// Why a search found nothing to suggest, in words; empty when it found some.
std::string suggestionNote(const Suggestions& found);

// The CSV header row of the suggestion records.
void writeSuggestionHeader(const SuggestionSettings& settings);
// The search for an accepted line and what it found; for a refused line in
// the record formats, its record.
void writeSuggestions(const SuggestionSettings& settings, const SuggestedLine& line);

}  // namespace tfo
