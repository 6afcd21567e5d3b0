// SPDX-License-Identifier: Apache-2.0
// The suggestions in text, a block for each pair, and as records.
#include "suggestion_output.h"

#include <charconv>
#include <string>

#include "output.h"

namespace tfo {

namespace {

// Searches for changes to an accepted pair and writes the result as a text block or as CSV or JSON
// records. A line enters through writeSuggestions, which calls suggestChanges and passes what it
// found to writeText, or to writeRecord once for each suggestion; suggestionNote supplies the
// words when there is nothing to offer. The header row is made from recordFields, and writeRecord
// must write its fields in the same order and number, since a CSV row has only positions to go by.
constexpr std::string_view immediateNote = "TFO is immediate already: nothing to change";
constexpr std::string_view noTfoNote = "no configuration within the equipment's sets gives TFO: ";
constexpr std::string_view noBetterNote =
    "no configuration within the equipment's sets gives a better verdict: ";

}  // namespace

// The immediate case is tested first, so its note is returned whatever the search found. The other
// two notes end in a colon and are completed with found.pairClass.
std::string suggestionNote(const Suggestions& found) {
  if (verdictKind(found.verdict) == VerdictKind::immediate) return std::string(immediateNote);
  if (!found.suggestions.empty()) return {};
  const bool notPossible = verdictKind(found.verdict) == VerdictKind::notPossible;
  return std::string(notPossible ? noTfoNote : noBetterNote) + found.pairClass;
}

namespace {

// Decides the suggested pair again, this time with a trace to fill. Both callers ask for it at
// rank 1 alone, which keeps it to one extra decision for a line.
std::string why(const Suggestion& suggestion, int indent) {
  DecisionTrace trace;
  decidePair(suggestion.pair, &trace);
  return trace.text(indent);
}

// The buffer has room for the largest 64-bit value, which takes 20 digits, so the error code is
// not looked at. to_chars adds no terminator; the length comes from its end pointer.
void writeNumber(std::size_t number) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  writeOut({digits, static_cast<std::size_t>(end - digits)});
}

void writeText(const SuggestionSettings& settings, const SuggestedLine& line,
               const Suggestions& found) {
  writeOut(line.source);
  writeOut(":");
  writeNumber(static_cast<std::size_t>(line.line));
  writeOut(": ");
  writeOut(line.input);
  writeOut("\nverdict: ");
  writeOut(verdictLine(found.verdict));
  writeOut("\n");
  // A note takes the place of the whole list. Its second line end leaves the blank line that also
  // closes a block with suggestions.
  if (const std::string said = suggestionNote(found); !said.empty()) {
    writeOut(said);
    writeOut("\n\n");
    return;
  }
  writeOut("better: ");
  writeNumber(found.better);
  writeOut(" of ");
  writeNumber(found.searched);
  writeOut(" changed pairs; the best ");
  writeNumber(found.suggestions.size());
  writeOut(":\n");
  std::size_t rank = 0;
  for (const Suggestion& s : found.suggestions) {
    writeNumber(++rank);
    writeOut(". ");
    writeOut(s.line);
    writeOut("\n   change: ");
    writeOut(s.changed);
    writeOut("\n   verdict: ");
    writeOut(verdictLine(s.verdict));
    writeOut("\n");
    if (settings.explain && rank == 1) {
      writeOut("   Why:\n");
      writeOut(why(s, 2));
    }
  }
  writeOut("\n");
}

// The fields of every record, in their order: the line's, the pair's, the
// suggestion's, the search's.
// clang-format off
constexpr std::string_view recordFields[] = {
    "source", "line", "input", "accepted", "message",
    "verdict", "kind",
    "rank", "suggestion", "changes", "sides_changed", "changed", "suggested_verdict",
    "suggested_kind",
    "searched", "better", "note"};
// clang-format on
constexpr std::size_t firstPairField = 5, firstSuggestionField = 7, firstSearchField = 14;

// One record: the line, its verdict, and the suggestion of that rank or none.
void writeRecord(const SuggestionSettings& settings, const SuggestedLine& line,
                 const Suggestions* found, std::size_t rank, std::string_view said) {
  RecordWriter out(settings.format);
  out.begin();
  out.text("source", line.source);
  out.number("line", line.line);
  out.text("input", line.input);
  out.literal("accepted", line.pair != nullptr ? "true" : "false");
  out.text("message", line.message);
  if (found == nullptr) {
    // A refused line has no verdict and no search result: entries 5 to 16 become 12 nulls, plus
    // one for the trace when it is asked for, so the row stays as wide as the others.
    for (std::size_t i = firstPairField; i < std::size(recordFields); ++i)
      out.null(recordFields[i]);
    if (settings.explain) out.null("trace");
    out.end();
    return;
  }
  out.text("verdict", verdictId(found->verdict));
  out.text("kind", verdictKindId(verdictKind(found->verdict)));
  // Ranks count from 1, and 0 means that there is no suggestion to show. A rank must not exceed
  // the number of suggestions.
  const Suggestion* s = rank == 0 ? nullptr : &found->suggestions[rank - 1];
  if (s == nullptr) {
    // Covers entries 7 to 13, the seven fields that the other branch writes from the suggestion.
    for (std::size_t i = firstSuggestionField; i < firstSearchField; ++i) out.null(recordFields[i]);
  } else {
    out.number("rank", static_cast<long>(rank));
    out.text("suggestion", s->line);
    out.number("changes", s->changes);
    out.number("sides_changed", s->sidesChanged);
    out.text("changed", s->changed);
    out.text("suggested_verdict", verdictId(s->verdict));
    out.text("suggested_kind", verdictKindId(verdictKind(s->verdict)));
  }
  out.number("searched", static_cast<long>(found->searched));
  out.number("better", static_cast<long>(found->better));
  if (said.empty()) {
    out.null("note");
  } else {
    out.text("note", said);
  }
  if (settings.explain) {
    // Rank 1 also means that s was set above, so it can be dereferenced here.
    if (rank == 1) {
      out.text("trace", why(*s, 0));
    } else {
      out.null("trace");
    }
  }
  out.end();
}

}  // namespace

void writeSuggestionHeader(const SuggestionSettings& settings) {
  if (settings.format != OutputFormat::csv) return;
  RecordWriter out(settings.format);
  for (std::string_view name : recordFields) out.column(name);
  if (settings.explain) out.column("trace");
  out.end();
}

void writeSuggestions(const SuggestionSettings& settings, const SuggestedLine& line) {
  // Has to come before the search, which dereferences the pair. In the text format a refused line
  // prints nothing here.
  if (line.pair == nullptr) {
    if (settings.format != OutputFormat::text) writeRecord(settings, line, nullptr, 0, {});
    return;
  }
  const Suggestions found = suggestChanges(*line.pair, line.forms, settings.sides, settings.limit);
  if (settings.format == OutputFormat::text) {
    writeText(settings, line, found);
    return;
  }
  // Held in a local string because writeRecord takes only a view of it, which has to stay valid
  // through the loop below.
  const std::string said = suggestionNote(found);
  // Rank 0 still yields one record, so a pair without suggestions appears with its verdict, the
  // search counts and the note.
  if (found.suggestions.empty()) {
    writeRecord(settings, line, &found, 0, said);
    return;
  }
  for (std::size_t rank = 1; rank <= found.suggestions.size(); ++rank)
    writeRecord(settings, line, &found, rank, said);
}

}  // namespace tfo
