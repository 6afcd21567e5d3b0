// SPDX-License-Identifier: Apache-2.0
// Records a program can read: one for each line that is a pair or a
// refusal, as CSV (RFC 4180, with a header row) or as JSON Lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "output.h"
#include "reader.h"
#include "tfo/tfo.h"

namespace tfo {

enum class OutputFormat : std::uint8_t { text, csv, json };

// A record is built here and handed to the writer whole: its pieces are
// short, and copying them here costs less than a call of the writer each.
class RecordText {
 public:
  // Many short pieces for every record: always inlined.
  [[gnu::always_inline]] void put(std::string_view text) {
    if (text.size() > sizeof text_ / 4) {  // a trace: straight to the writer
      flush();
      writeOut(text);
      return;
    }
    if (text.size() > room()) flush();
    if (text.empty()) return;  // an empty view may have no data at all
    std::memcpy(text_ + size_, text.data(), text.size());
    size_ += text.size();
  }
  [[gnu::always_inline]] void put(char c) {
    if (room() == 0) flush();
    text_[size_++] = c;
  }
  void flush() {
    writeOut({text_, size_});
    size_ = 0;
  }

 private:
  std::size_t room() const { return sizeof text_ - size_; }
  char text_[8192];
  std::size_t size_ = 0;
};

// Writes records of named fields, a line each: CSV rows (after a header row)
// or JSON objects; text values are made valid UTF-8 and quoted or escaped
// as the format needs.
class RecordWriter {
 public:
  explicit RecordWriter(OutputFormat format)
      : json_(format == OutputFormat::json), csv_(format == OutputFormat::csv) {}
  // The CSV header row; nothing for the other formats.
  void header(std::initializer_list<std::string_view> names);
  void column(std::string_view name);  // one name of the header row, in turn
  void begin();
  void text(std::string_view name, std::string_view value);
  void number(std::string_view name, long value);
  void literal(std::string_view name, std::string_view value);  // true, false
  void null(std::string_view name);                             // empty in CSV
  void end();  // the line end, and the record written

 private:
  void separate(std::string_view name);

  bool json_;
  bool csv_;
  bool first_ = true;
  RecordText out_;
};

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
