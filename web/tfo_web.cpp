// SPDX-License-Identifier: Apache-2.0
// The library for the web page: each entry point takes text and gives the
// console's answer as JSON or as the text the tfo program would print,
// built from the library's own pieces.
#include <emscripten/emscripten.h>

#include <string>

#include "console.h"
#include "explicit_config.h"
#include "keywords.h"
#include "listing.h"
#include "matrix.h"
#include "output.h"
#include "pair_classes.h"
#include "reader.h"
#include "suggestion_output.h"
#include "tfo/tfo.h"

namespace {

// A JSON string literal of the text; the bells of error messages are left out.
std::string quoted(std::string_view text) {
  std::string json = "\"";
  for (char c : text) {
    switch (c) {
      case '\a': break;
      case '"': json += "\\\""; break;
      case '\\': json += "\\\\"; break;
      case '\n': json += "\\n"; break;
      case '\t': json += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static const char hex[] = "0123456789abcdef";
          json += "\\u00";
          json += hex[(c >> 4) & 0xF];
          json += hex[c & 0xF];
        } else {
          json += c;
        }
    }
  }
  return json + "\"";
}

constexpr std::string_view lineKindNames[] = {"comment", "exit", "help", "refused", "accepted"};

std::string number(long value) { return std::to_string(value); }

std::string side(const tfo::TfoConfig& c, bool local, const tfo::SideForm& form) {
  std::string json = "{\"type\":" + quoted(tfo::codecKeyword(local ? c.l_Type : c.d_Type));
  json += ",\"number\":";
  json += form.preferred ? number(form.number) : "null";
  json += ",\"acs\":" + number(local ? c.l_ACS : c.d_ACS);
  json += ",\"scs\":" + number(local ? c.l_SCS : c.d_SCS);
  json += ",\"macs\":" + number(local ? c.l_MACS : c.d_MACS);
  json += ",\"om\":" + number(local ? c.l_OM : c.d_OM);
  return json + "}";
}

// The verdict's identifier, kind, the kind in words and the verdict on one line.
std::string verdictFields(tfo::Verdict verdict) {
  const tfo::VerdictKind kind = tfo::verdictKind(verdict);
  return "\"verdict\":" + quoted(tfo::verdictId(verdict)) +
         ",\"category\":" + quoted(tfo::verdictKindId(kind)) +
         ",\"headline\":" + quoted(tfo::verdictKindWords(kind)) +
         ",\"text\":" + quoted(tfo::verdictLine(verdict));
}

// The numbers as a JSON array.
std::string numberList(const tfo::PreferredNumbers& accepted) {
  std::string list = "[";
  for (int i = 0; i < accepted.count; ++i)
    list += (i == 0 ? "" : ",") + number(accepted.numbers[i]);
  return list + "]";
}

tfo::CodecType typeOf(const char* keyword) {
  tfo::CodecType type = tfo::FR_AMR;
  tfo::lookupKeyword(keyword, tfo::Column::a, &type);
  return type;
}

std::string answer;

}  // namespace

extern "C" {

// {"kind", "message"} and, for an accepted line, "local", "distant" (type,
// number or null, acs, scs, macs, om), "verdict" (its identifier), "category"
// (its kind), "headline" (the kind in words), "text" (the verdict as printed),
// "output" (what the console prints after "==> "), "table" (whether it has
// one), "wideband", "iACS", "oACS", "cSCS" and "trace".
EMSCRIPTEN_KEEPALIVE const char* tfo_decide(const char* line) {
  const tfo::LineOutcome input = tfo::readLine(line);
  answer = "{\"kind\":" + quoted(lineKindNames[static_cast<int>(input.kind)]) +
           ",\"message\":" + quoted(input.message);
  if (input.kind == tfo::LineKind::accepted) {
    tfo::DecisionTrace trace;
    const tfo::Decision decision = tfo::decidePair(input.pair, &trace);
    const tfo::VerdictKind kind = tfo::verdictKind(decision.verdict);
    const tfo::PairClass pairClass = tfo::pairClass(input.pair.l_Type, input.pair.d_Type);
    answer += ",\"local\":" + side(input.pair, true, input.forms[0]);
    answer += ",\"distant\":" + side(input.pair, false, input.forms[1]);
    answer += ",\"verdict\":" + quoted(tfo::verdictId(decision.verdict));
    answer += ",\"category\":" + quoted(tfo::verdictKindId(kind));
    answer += ",\"headline\":" + quoted(tfo::verdictKindWords(kind));
    answer += ",\"text\":" + quoted(decision.printedVerdict());
    answer +=
        ",\"output\":" + quoted(decision.printedVerdict() + std::string(decision.tableText()));
    answer += ",\"table\":";
    answer += decision.tableText().empty() ? "false" : "true";
    answer += ",\"wideband\":";
    answer += tfo::isWideband(pairClass) ? "true" : "false";
    answer += ",\"iACS\":" + number(decision.result.iACS);
    answer += ",\"oACS\":" + number(decision.result.oACS);
    answer += ",\"cSCS\":" + number(decision.result.cSCS);
    answer += ",\"trace\":" + quoted(trace.text());
  }
  answer += "}";
  return answer.c_str();
}

// The best changes of the pair on the line, both sides searched, as `tfo
// --suggest` gives them: {"note" (why there are none, or empty), "better",
// "searched", "suggestions": [{"line", "changed", "changes", and the verdict's
// "verdict", "category", "headline" and "text" (on one line)}]}; null for a
// line that is no accepted pair.
EMSCRIPTEN_KEEPALIVE const char* tfo_suggest(const char* line) {
  const tfo::LineOutcome input = tfo::readLine(line);
  if (input.kind != tfo::LineKind::accepted) return "null";
  const tfo::Suggestions found =
      tfo::suggestChanges(input.pair, input.forms, tfo::SearchSides::both, 5);
  answer = "{\"note\":" + quoted(tfo::suggestionNote(found));
  answer += ",\"better\":" + number(static_cast<long>(found.better));
  answer += ",\"searched\":" + number(static_cast<long>(found.searched));
  answer += ",\"suggestions\":[";
  for (const tfo::Suggestion& s : found.suggestions) {
    answer += &s == found.suggestions.data() ? "{" : ",{";
    answer += "\"suggestion\":" + quoted(s.line) + ",\"changed\":" + quoted(s.changed);
    answer += ",\"changes\":" + number(s.changes) + "," + verdictFields(s.verdict) + "}";
  }
  answer += "]}";
  return answer.c_str();
}

// The four kinds of verdict, in order: [{"id", "words", "symbol"}].
EMSCRIPTEN_KEEPALIVE const char* tfo_kinds() {
  answer = "[";
  for (int k = 0; k < tfo::verdictKindCount; ++k) {
    const auto kind = static_cast<tfo::VerdictKind>(k);
    answer += (k == 0 ? "{\"id\":" : ",{\"id\":") + quoted(tfo::verdictKindId(kind)) +
              ",\"words\":" + quoted(tfo::verdictKindWords(kind)) +
              ",\"symbol\":" + quoted(std::string(1, tfo::verdictKindSymbol(kind))) + "}";
  }
  answer += "]";
  return answer.c_str();
}

// What the console accepts for a side of the type: {"numbers" (the preferred
// numbers), "explicit" (whether it may be given explicitly), "largestMacs",
// "modes" (the modes an explicit side may hold), "family"}.
EMSCRIPTEN_KEEPALIVE const char* tfo_side_rules(const char* keyword) {
  const tfo::CodecType type = typeOf(keyword);
  answer = "{\"numbers\":" + numberList(tfo::preferredNumbers(type));
  tfo::CodecType explicitType;
  const bool explicitAllowed =
      tfo::lookupKeyword(tfo::codecKeyword(type), tfo::Column::b, &explicitType);
  answer += ",\"explicit\":";
  answer += explicitAllowed ? "true" : "false";
  answer += ",\"largestMacs\":" + number(tfo::largestMacs(type));
  answer += ",\"modes\":" + number(tfo::allowedModes(type));
  constexpr std::string_view families[] = {"none", "amr", "amrWb", "gsm"};
  answer += ",\"family\":" + quoted(families[static_cast<int>(tfo::familyOf(type))]) + "}";
  return answer.c_str();
}

// For two codec types: the preferred configuration numbers that each accepts
// and, for every pair of them, the kind of the verdict.
EMSCRIPTEN_KEEPALIVE const char* tfo_matrix(const char* localType, const char* distantType) {
  const tfo::PreferredMatrix matrix = tfo::preferredMatrix(typeOf(localType), typeOf(distantType));
  answer = "{\"local\":" + numberList(matrix.local) + ",\"distant\":" + numberList(matrix.distant) +
           ",\"cells\":[";
  for (int i = 0; i < matrix.local.count; ++i) {
    answer += i == 0 ? "[" : ",[";
    for (int j = 0; j < matrix.distant.count; ++j)
      answer +=
          (j == 0 ? "" : ",") + quoted(tfo::verdictKindId(tfo::verdictKind(matrix.verdicts[i][j])));
    answer += "]";
  }
  answer += "]}";
  return answer.c_str();
}

// What `tfo --matrix LOCAL DISTANT --format=csv` prints.
EMSCRIPTEN_KEEPALIVE const char* tfo_matrix_csv(const char* localType, const char* distantType) {
  answer.clear();
  std::string messages;
  {
    tfo::OutputToMemory output(&answer, &messages);
    tfo::writeMatrix(typeOf(localType), typeOf(distantType), tfo::RecordFormat::csv);
  }
  return answer.c_str();
}

// What `tfo --batch` prints for the script, its messages in place, as both
// streams into one file give them.
EMSCRIPTEN_KEEPALIVE const char* tfo_batch(const char* script) {
  answer.clear();
  tfo::RunSettings settings;
  settings.batch = settings.warnExtra = true;
  tfo::runConsoleOnText(script, &answer, &answer, settings);
  return answer.c_str();
}

// The records of `tfo --format=json` for the script, one JSON object a line.
EMSCRIPTEN_KEEPALIVE const char* tfo_records(const char* script) {
  answer.clear();
  std::string messages;
  tfo::RunSettings settings;
  settings.format = tfo::RecordFormat::json;
  settings.warnExtra = true;
  tfo::runConsoleOnText(script, &answer, &messages, settings);
  return answer.c_str();
}

}  // extern "C"
