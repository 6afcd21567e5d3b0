// SPDX-License-Identifier: Apache-2.0
// Records a program can read: one for each line that is a pair or a
// refusal, as CSV (RFC 4180, with a header row) or as JSON Lines.
#pragma once

#include <cstdint>
#include <string_view>

#include "reader.h"
#include "tfo/tfo.h"

namespace tfo {

enum class OutputFormat : std::uint8_t { text, csv, json };

// What one record says.
struct LineRecord {
  std::string_view source;   // the file name, "<stdin>" for standard input
  long line;                 // its number within the source
  std::string_view input;    // the line as read, without its line end
  std::string_view message;  // the refusal, bells and line end left out; empty when accepted
  std::string_view ignored;  // words after the items of the line's format
  const ScannedLine* scanned;
  const TfoConfig* pair;  // the decided pair, for an accepted line; else null
  Verdict verdict;
  std::string_view trace;  // how the verdict came about, for tfo-explain
};

// The header row of the CSV records; with the trace column for tfo-explain.
void writeCsvHeader(bool withTrace);
// One record, on one line of standard output.
void writeRecord(OutputFormat format, const LineRecord& record, bool withTrace);

// A mode set in the input's notation, highest mode first: eight characters
// for AMR sets, five for AMR-WB sets.
std::string_view modeSetText(ModeSet set, bool wideband, char (*text)[8]);

}  // namespace tfo
