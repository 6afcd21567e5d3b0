// SPDX-License-Identifier: Apache-2.0
// The suggestions in text, a block for each pair, and as records.
#include "print/suggestion_output.h"

#include <charconv>
#include <string>

#include "output/output.h"
#include "output/shown_text.h"

namespace tfo {

namespace {

using F = RecordField;
using S = SuggestionField;

// Why nothing is suggested: the note, or why the pair was not searched (a
// record's pair that no console line gives); empty when there are suggestions.
std::string_view nothingSuggested(const Suggestions& found) {
  // An error goes before a note. The view may point into found, which therefore has to outlive it.
  return found.error.empty() ? std::string_view(found.note) : found.error;
}

// Decides the suggested pair a second time just to fill the trace; the verdict is dropped because
// the suggestion already holds it.
std::string why(const Suggestion& suggestion, int indent) {
  DecisionTrace trace;
  static_cast<void>(decidePair(suggestion.pair, &trace));
  return trace.text(indent);
}

void writeText(Output& output, const SuggestionSettings& settings, const RunRecord& line,
               const Suggestions& found) {
  const auto writeOut = [&output](std::string_view text) { output.write(text); };
  const auto writeNumber = [&output](std::size_t number) {
    // A 64-bit number has at most 20 digits, so the conversion always fits and its error code
    // needs no check.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    output.write({digits, static_cast<std::size_t>(end - digits)});
  };
  writeOut(shownText(line.source));
  writeOut(":");
  writeNumber(static_cast<std::size_t>(line.line));
  writeOut(": ");
  writeOut(shownText(line.input));
  writeOut("\nverdict: ");
  // A search without a verdict is shown as notPossible, the same fallback as in SuggestionFields.
  writeOut(verdictLine(found.verdict.value_or(Verdict::notPossible)));
  writeOut("\n");
  // The reason takes the place of the whole list. Both ways out end with an empty line, which
  // separates this block from the next.
  if (const std::string_view nothing = nothingSuggested(found); !nothing.empty()) {
    writeOut(nothing);
    writeOut("\n\n");
    return;
  }
  writeOut("better: ");
  // With better 12, searched 340 and five suggestions held, this gives "better: 12 of 340 changed
  // pairs; the best 5:".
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
    // The rank was raised when its number was written, so 1 is the first suggestion here; the
    // others get no explanation.
    if (settings.explain && rank == 1) {
      writeOut("   Why:\n");
      writeOut(why(s, 2));
    }
  }
  writeOut("\n");
}

// One record: the line, its verdict, the suggestion of that rank or none,
// and the search's figures.
class SuggestionFields : public FieldList {
 public:
  // A null found stands for a refused line or the header, rank 0 for a searched pair without
  // suggestions; any other rank counts from 1 and must not exceed the number of suggestions. Each
  // case adds the same names in the same order, so the rows fit the header.
  SuggestionFields(const SuggestionSettings& settings, const RunRecord& line,
                   const Suggestions* found, std::size_t rank) {
    text(recordFieldName(F::source), line.source);
    number(recordFieldName(F::line), line.line);
    text(recordFieldName(F::input), line.input);
    truth(recordFieldName(F::accepted), line.pair != nullptr);
    text(recordFieldName(F::message), refusalMessage(line.refusal));
    const Verdict verdict =
        found != nullptr ? found->verdict.value_or(Verdict::notPossible) : Verdict::notPossible;
    textOrNone(recordFieldName(F::verdict), found != nullptr, verdictId(verdict));
    text(recordFieldName(F::kind),
         found != nullptr ? verdictKindId(verdictKind(verdict)) : refusedKindId);
    // Rank 1 reads suggestions[0]. Rank 0 has to be kept out: the unsigned rank - 1 would wrap
    // round to a huge index.
    const Suggestion* s = found != nullptr && rank != 0 ? &found->suggestions[rank - 1] : nullptr;
    const bool has = s != nullptr;
    if (has) {
      number(suggestionFieldName(S::rank), static_cast<long>(rank));
    } else {
      none(suggestionFieldName(S::rank));
    }
    // The test of has is repeated inside the argument because s is read before textOrNone() can
    // discard the value.
    textOrNone(suggestionFieldName(S::suggestion), has,
               has ? std::string_view(s->line) : std::string_view());
    if (has) {
      number(suggestionFieldName(S::changes), s->changes);
      number(suggestionFieldName(S::sidesChanged), s->sidesChanged);
    } else {
      none(suggestionFieldName(S::changes));
      none(suggestionFieldName(S::sidesChanged));
    }
    textOrNone(suggestionFieldName(S::changed), has,
               has ? std::string_view(s->changed) : std::string_view());
    textOrNone(suggestionFieldName(S::suggestedVerdict), has,
               has ? verdictId(s->verdict) : std::string_view());
    textOrNone(suggestionFieldName(S::suggestedKind), has,
               has ? verdictKindId(verdictKind(s->verdict)) : std::string_view());
    // These figures belong to the search, not to one suggestion, so they repeat in each record of
    // the pair and are given at rank 0 too.
    if (found != nullptr) {
      number(suggestionFieldName(S::searched), static_cast<long>(found->searched));
      number(suggestionFieldName(S::better), static_cast<long>(found->better));
    } else {
      none(suggestionFieldName(S::searched));
      none(suggestionFieldName(S::better));
    }
    const std::string_view nothing = found != nullptr ? nothingSuggested(*found) : "";
    textOrNone(recordFieldName(F::note), !nothing.empty(), nothing);
    textOrNone(recordFieldName(F::refusal), line.pair == nullptr, refusalId(line.refusal));
    if (!settings.explain) return;
    // Rank 1 comes only with a suggestion, so s is not null here. The text goes into the member
    // first, since the field keeps just a view of it; changing trace_ afterwards would leave that
    // view stale.
    if (rank == 1) trace_ = why(*s, 0);
    textOrNone(recordFieldName(F::trace), rank == 1, trace_);
  }

 private:
  std::string trace_;
};

}  // namespace

void writeSuggestionHeader(Output& output, const SuggestionSettings& settings) {
  // An empty refused line: its values are not used, only the names, and settings.explain decides
  // whether the trace column is among them.
  const RunRecord none{
      {}, 0, 1, {}, Refusal::none, {}, {}, {}, nullptr, {}, Verdict::notPossible, false, {}};
  writeHeader(output, settings.format, SuggestionFields(settings, none, nullptr, 0));
}

// A refused line gets one record with its refusal and no search figures, but nothing in the text
// format.
void writeSuggestions(Output& output, const SuggestionSettings& settings, const RunRecord& line) {
  if (line.pair == nullptr) {
    if (settings.format != RecordFormat::text)
      writeFields(output, settings.format, SuggestionFields(settings, line, nullptr, 0));
    return;
  }
  // The records' fields hold views into this result, so it has to live until the last one is
  // written.
  const Suggestions found = suggestChanges(*line.pair, line.forms, settings.sides, settings.limit);
  if (settings.format == RecordFormat::text) {
    writeText(output, settings, line, found);
    return;
  }
  // The body runs at least once, so a pair without suggestions still gets a record, at rank 0.
  // With three suggestions the ranks written are 1, 2 and 3, and the loop stops when rank becomes
  // 4.
  std::size_t rank = found.suggestions.empty() ? 0 : 1;
  do {
    writeFields(output, settings.format, SuggestionFields(settings, line, &found, rank));
  } while (++rank <= found.suggestions.size());
}

}  // namespace tfo
