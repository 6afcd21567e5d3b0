// SPDX-License-Identifier: Apache-2.0
// The decision for the web page: one input line in, the console's answer out
// as JSON, built from the library's own pieces.
#include <emscripten/emscripten.h>

#include <string>

#include "keywords.h"
#include "matrix.h"
#include "reader.h"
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

// How the matrix colours a verdict: its kind, from the library.
std::string_view category(tfo::Verdict verdict) {
  return tfo::verdictKindId(tfo::verdictKind(verdict));
}

std::string side(const tfo::TfoConfig& c, bool local, const tfo::ScannedLine& line) {
  // Which items give the side's number: 4 items: 1 and 3; 7 items: 1 only.
  const int format = line.format;
  const bool preferred = local ? format == 4 || format == 7 : format == 4;
  const int numberItem = local ? 1 : 3;
  std::string json = "{\"type\":" + quoted(tfo::codecKeyword(local ? c.l_Type : c.d_Type));
  json += ",\"number\":";
  json += preferred ? std::to_string(line.items[numberItem].number) : "null";
  json += ",\"acs\":" + std::to_string(local ? c.l_ACS : c.d_ACS);
  json += ",\"scs\":" + std::to_string(local ? c.l_SCS : c.d_SCS);
  json += ",\"macs\":" + std::to_string(local ? c.l_MACS : c.d_MACS);
  json += ",\"om\":" + std::to_string(local ? c.l_OM : c.d_OM);
  return json + "}";
}

std::string answer;

}  // namespace

extern "C" {

// {"kind", "message"} and, for an accepted line, "local", "distant",
// "verdict", "category", "output" (what the console prints after "==> ")
// and "trace".
EMSCRIPTEN_KEEPALIVE const char* tfo_decide(const char* line) {
  const tfo::LineOutcome input = tfo::readLine(line);
  answer = "{\"kind\":" + quoted(lineKindNames[static_cast<int>(input.kind)]) +
           ",\"message\":" + quoted(input.message);
  if (input.kind == tfo::LineKind::accepted) {
    tfo::ScannedLine scanned;
    tfo::LineContext context;
    tfo::scanLine(line, &context, &scanned);
    tfo::DecisionTrace trace;
    const tfo::Decision decision = tfo::decidePair(input.pair, &trace);
    answer += ",\"local\":" + side(input.pair, true, scanned);
    answer += ",\"distant\":" + side(input.pair, false, scanned);
    answer += ",\"category\":" + quoted(category(decision.verdict));
    answer +=
        ",\"output\":" + quoted(decision.printedVerdict() + std::string(decision.tableText()));
    answer += ",\"trace\":" + quoted(trace.text());
  }
  answer += "}";
  return answer.c_str();
}

// For two codec types: the preferred configuration numbers that each accepts
// and, for every pair of them, the category of the verdict.
EMSCRIPTEN_KEEPALIVE const char* tfo_matrix(const char* localType, const char* distantType) {
  tfo::CodecType local = tfo::FR_AMR, distant = tfo::FR_AMR;
  if (!tfo::lookupKeyword(localType, tfo::Column::a, &local) ||
      !tfo::lookupKeyword(distantType, tfo::Column::a, &distant))
    return "{\"local\":[],\"distant\":[],\"cells\":[]}";
  const tfo::PreferredMatrix matrix = tfo::preferredMatrix(local, distant);
  auto numbers = [](const tfo::PreferredNumbers& accepted) {
    std::string list;
    for (int i = 0; i < accepted.count; ++i)
      list += (i == 0 ? "" : ",") + std::to_string(accepted.numbers[i]);
    return list;
  };
  answer = "{\"local\":[" + numbers(matrix.local) + "],\"distant\":[" + numbers(matrix.distant) +
           "],\"cells\":[";
  for (int i = 0; i < matrix.local.count; ++i) {
    answer += i == 0 ? "[" : ",[";
    for (int j = 0; j < matrix.distant.count; ++j)
      answer += (j == 0 ? "" : ",") + quoted(category(matrix.verdicts[i][j]));
    answer += "]";
  }
  answer += "]}";
  return answer.c_str();
}

}  // extern "C"
