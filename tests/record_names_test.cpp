// SPDX-License-Identifier: Apache-2.0
// The records' vocabulary that the library exports (the fields' names, the
// kinds' ids) against what the writers of records write: a name spelt again
// in one writer and changed there alone shows here.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tfo/tfo.h"

namespace tfo {
namespace {

// The keys of a JSON object on one line, in their order, at its top level.
std::vector<std::string> jsonKeys(std::string_view object) {
  std::vector<std::string> keys;
  int depth = 0;
  for (std::size_t at = 0; at < object.size(); ++at) {
    const char c = object[at];
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') --depth;
    if (c != '"') continue;
    std::string text;
    for (++at; object[at] != '"'; ++at) {
      if (object[at] == '\\') ++at;
      text += object[at];
    }
    if (depth == 1 && at + 1 < object.size() && object[at + 1] == ':') keys.push_back(text);
  }
  return keys;
}

std::vector<std::string> lines(std::string_view text, std::string_view end) {
  std::vector<std::string> found;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t next = text.find(end, at);
    found.emplace_back(text.substr(at, next - at));
    at = next + end.size();
  }
  return found;
}

// The exported names, in the records' order: every field but the trace,
// or with it.
std::vector<std::string> exportedNames(bool withTrace) {
  std::vector<std::string> names;
  for (int f = 0; f < recordFieldCount; ++f) {
    const auto field = static_cast<RecordField>(f);
    if (field != RecordField::trace || withTrace) names.emplace_back(recordFieldName(field));
  }
  return names;
}

// A pair with a table, a GSM pair, a label, a refusal with its note, a
// piece of a long line, and an escape that the fast writer leaves to the
// general one.
constexpr std::string_view script =
    "FR_AMR 12 HR_AMR 10\n"
    "GSM_FR 0 GSM_EFR 0 #cell 7\n"
    "FR_AMR 99 HR_AMR 10\n"
    "FR_AMR 12 HR_AMR 10 spare\n"
    "UMTS_AMR_2 1 UMTS_AMR \x1b]0;X\a 3\n";

TEST(RecordNames, EveryWriterWritesTheExportedNamesInOrder) {
  const std::string longLine = std::string(300, 'x') + "\n";
  for (const bool explain : {false, true}) {
    // A name that needs escaping keeps the fast writer out: the general one writes.
    for (const std::string_view name : {"<stdin>", "a \"quoted\" name"}) {
      ConsoleOptions options;
      options.explain = explain;
      options.inputName = name;
      options.format = RecordFormat::json;
      std::string out, err;
      static_cast<void>(runConsoleOnText(std::string(script) + longLine, &out, &err, options));
      const std::vector<std::string> records = lines(out, "\n");
      ASSERT_EQ(records.size(), 7u) << out;
      for (const std::string& record : records)
        EXPECT_EQ(jsonKeys(record), exportedNames(explain)) << record;
      options.format = RecordFormat::csv;
      out.clear();
      static_cast<void>(runConsoleOnText(script, &out, &err, options));
      std::string header;
      for (const std::string& field : exportedNames(explain))
        header += (header.empty() ? "" : ",") + field;
      EXPECT_EQ(lines(out, "\r\n").front(), header);
    }
  }
}

TEST(RecordNames, SuggestionsWriteTheExportedNamesInOrder) {
  using F = RecordField;
  for (const bool explain : {false, true}) {
    std::vector<std::string> names;
    for (const F field :
         {F::source, F::line, F::input, F::accepted, F::message, F::verdict, F::kind})
      names.emplace_back(recordFieldName(field));
    for (int f = 0; f < suggestionFieldCount; ++f)
      names.emplace_back(suggestionFieldName(static_cast<SuggestionField>(f)));
    for (const F field : {F::note, F::refusal}) names.emplace_back(recordFieldName(field));
    if (explain) names.emplace_back(recordFieldName(F::trace));
    ConsoleOptions options;
    options.suggest = true;
    options.explain = explain;
    options.format = RecordFormat::json;
    std::string out, err;
    // Suggestions, none for an immediate pair, and a refused line.
    static_cast<void>(runConsoleOnText(
        "FR_AMR 1 HR_AMR 10\nFR_AMR 12 HR_AMR 10\nFR_AMR 99 HR_AMR 10\n", &out, &err, options));
    const std::vector<std::string> records = lines(out, "\n");
    ASSERT_GT(records.size(), 3u) << out;
    for (const std::string& record : records) EXPECT_EQ(jsonKeys(record), names) << record;
    options.format = RecordFormat::csv;
    out.clear();
    static_cast<void>(runConsoleOnText("FR_AMR 1 HR_AMR 10\n", &out, &err, options));
    std::string header;
    for (const std::string& name : names) header += (header.empty() ? "" : ",") + name;
    EXPECT_EQ(lines(out, "\r\n").front(), header);
  }
}

TEST(RecordNames, NamesOutsideTheFieldsAreEmpty) {
  EXPECT_EQ(recordFieldName(static_cast<RecordField>(recordFieldCount)), "");
  EXPECT_EQ(suggestionFieldName(static_cast<SuggestionField>(suggestionFieldCount)), "");
  EXPECT_EQ(sideField(Side::local, 0), RecordField::localType);
  EXPECT_EQ(sideField(Side::distant, 5), RecordField::distantOm);
}

TEST(KindIds, LineKindsAndTraceKindsHaveStableIds) {
  const std::vector<std::string_view> lineIds = {"comment", "exit", "help", "refused", "accepted"};
  for (int k = 0; k < lineKindCount; ++k) {
    const auto kind = static_cast<LineKind>(k);
    EXPECT_EQ(lineKindId(kind), lineIds[static_cast<std::size_t>(k)]);
    EXPECT_FALSE(lineKindWords(kind).empty());
  }
  // A refused line's kind is the records' kind of it.
  EXPECT_EQ(lineKindId(LineKind::refused), refusedKindId);
  EXPECT_EQ(lineKindId(static_cast<LineKind>(lineKindCount)), "");
  EXPECT_EQ(lineKindWords(static_cast<LineKind>(lineKindCount)), "");

  // Each step kind a decision gives has its own id in the records' style.
  std::set<std::string_view> ids;
  for (int k = 0; k < traceKindCount; ++k) {
    const std::string_view id = traceKindId(static_cast<TraceKind>(k));
    EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string_view::npos) << id;
    EXPECT_FALSE(id.empty());
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(traceKindCount));
  EXPECT_EQ(traceKindId(TraceKind::pairClass), "pair_class");
  EXPECT_EQ(traceKindId(TraceKind::sequenceStep), "sequence_step");
  EXPECT_EQ(traceKindId(static_cast<TraceKind>(traceKindCount)), "");
  DecisionTrace trace;
  static_cast<void>(decidePair(readLine("UMTS_AMR_2 1 UMTS_AMR_2 3").pair, &trace));
  for (const TraceStep& step : trace.steps) EXPECT_FALSE(traceKindId(step.kind).empty());
}

}  // namespace
}  // namespace tfo
