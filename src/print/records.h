// SPDX-License-Identifier: Apache-2.0
// Records a program can read: one for each line that is a pair or a
// refusal, as CSV (RFC 4180, with a header row) or as JSON Lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "output/output.h"
#include "read/reader.h"
#include "tfo/tfo.h"

namespace tfo {

// A record is built here and handed to the writer whole: its pieces are
// short, and copying them here costs less than a call of the writer each.
class RecordText {
 public:
  explicit RecordText(Output& output) : output_(output) {}
  // Many short pieces for every record: always inlined.
  [[gnu::always_inline]] void put(std::string_view text) {
    if (text.size() > sizeof text_ / 4) {  // a trace: straight to the writer
      flush();
      output_.write(text);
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
    output_.write({text_, size_});
    size_ = 0;
  }

 private:
  std::size_t room() const { return sizeof text_ - size_; }
  Output& output_;
  char text_[8192];
  std::size_t size_ = 0;
};

// Writes records of named fields, a line each: CSV rows (after a header row)
// or JSON objects; text values are made valid UTF-8 and quoted or escaped
// as the format needs.
class RecordWriter {
 public:
  RecordWriter(RecordFormat format, Output& output)
      : json_(format == RecordFormat::json), csv_(format == RecordFormat::csv), out_(output) {}
  // The CSV header row; nothing for the other formats.
  void header(std::initializer_list<std::string_view> names);
  void column(std::string_view name);  // one name of the header row, in turn
  void begin();
  void text(std::string_view name, std::string_view value);
  void number(std::string_view name, long value);
  void literal(std::string_view name, std::string_view value);  // true, false
  void null(std::string_view name);                             // empty in CSV
  void numbers(std::string_view name, std::string_view list);   // "0,1": [0,1] in JSON
  void end();  // the line end, and the record written

 private:
  void separate(std::string_view name);

  bool json_;
  bool csv_;
  bool first_ = true;
  RecordText out_;
};

// One field of a record: a text, a number, a truth value, or nothing (null
// in JSON, an empty field in CSV).
struct Field {
  enum Kind : std::uint8_t { text, number, truth, none, numbers } kind;
  std::string_view name;
  std::string_view textValue;  // for text; "true" or "false" for truth; "0,1,2" for numbers
  long numberValue;
};

// The fields of one record in their order, added in turn. Every kind of
// record is such a list, so that its CSV header and its rows come from the
// same names.
class FieldList {
 public:
  void text(std::string_view name, std::string_view value) { add({Field::text, name, value, 0}); }
  void number(std::string_view name, long value) { add({Field::number, name, {}, value}); }
  void truth(std::string_view name, bool value) {
    add({Field::truth, name, value ? "true" : "false", 0});
  }
  void none(std::string_view name) { add({Field::none, name, {}, 0}); }
  // Numbers separated by commas: an array in JSON, the text in CSV.
  void numbers(std::string_view name, std::string_view list) {
    add({Field::numbers, name, list, 0});
  }
  void textOrNone(std::string_view name, bool has, std::string_view value) {
    add({has ? Field::text : Field::none, name, value, 0});
  }
  const Field* begin() const { return fields_.data(); }
  const Field* end() const { return fields_.data() + count_; }

 private:
  void add(const Field& field) { fields_[count_++] = field; }
  std::array<Field, 32> fields_;
  std::size_t count_ = 0;
};

// The CSV header row of records with these fields (nothing for JSON).
void writeHeader(Output& output, RecordFormat format, const FieldList& fields);
// One record of the fields, on one line of standard output.
void writeFields(Output& output, RecordFormat format, const FieldList& fields);

// What one record says.
struct LineRecord {
  std::string_view source;   // the file name, "<stdin>" for standard input
  long line;                 // its line number within the source
  long column;               // the byte of that line where the piece read starts, from 1
  std::string_view input;    // the line as read, without its line end
  Refusal refusal;           // why the line was refused; none when accepted
  std::string_view ignored;  // words after the items of the line's format
  const ScannedLine* scanned;
  const TfoConfig* pair;  // the decided pair, for an accepted line; else null
  Verdict verdict;
  std::string_view trace;  // how the verdict came about, for tfo-explain
  std::string_view label;  // the words after a pair's items that start with '#', without it
  std::string_view note;   // what a refused word's place accepts
};

// The constant pieces of the line records of one format, made once for a
// run by the writer above, so that they are escaped and quoted as it does:
// the fields' keys, and the fields that follow from a verdict, a refusal, a
// side's type or OM, or a set, in one text with room to copy past each.
struct RecordPieces {
  struct Piece {
    std::uint32_t offset, size;
  };
  static constexpr std::size_t paddingBytes = 32;

  explicit RecordPieces(RecordFormat format);

  bool json;
  std::string arena;
  // By AMR and AMR-WB, then set: a set's key and its text, quoted for JSON.
  using SetPieces = std::array<std::array<Piece, 256>, 2>;

  Piece start, line, input, acceptedMessage, null, column, label, note, end;
  Piece noSidesOrVerdict;  // a refused line's side, verdict and set fields
  Piece noSets;            // iACS, oACS and cSCS as none
  Piece plainEnd;          // column 1, no label, no note, and the record's end
  std::array<Piece, refusalCount> refusedMessage, refusalFields;
  std::array<std::array<Piece, codecTypeCount>, 2> typeAndNumber;  // by side, then type
  std::array<SetPieces, 2> acsAndScsKey;          // by side: the ACS, then the SCS's key
  std::array<SetPieces, 2> scsAndMacsKey;         // by side: the SCS's text, then the MACS's key
  std::array<SetPieces, 3> resultSets;            // iACS, oACS, cSCS
  std::array<std::array<Piece, 2>, 2> om;         // by side, then OM
  std::array<Piece, verdictCount> verdictFields;  // verdict, kind and text
  std::array<Piece, verdictCount> verdictLineFields;  // refusal (none) and verdict_line
  std::string_view checkedSource;  // the latest record's source, and whether it is plain
  bool sourcePlain = false;

 private:
  Piece add(std::initializer_list<std::string_view> parts);
  Piece add(std::string_view text) { return add({text}); }
};

// One line's record, written straight into the output from the pieces, its
// texts from the input escaped or quoted where they need it; false, with
// nothing written, for a record with a trace or a source name that needs
// escaping: writeRecord then writes it.
bool writeRecordFast(Output& output, RecordPieces& pieces, const LineRecord& record);

// The header row of the CSV records; with the trace column for tfo-explain.
void writeCsvHeader(Output& output, bool withTrace);
// One record, on one line of standard output.
void writeRecord(Output& output, RecordFormat format, const LineRecord& record, bool withTrace);

// A JSON string: quoted, escaped and made valid UTF-8 as the records' are.
void putJsonString(RecordText* out, std::string_view text);
void putJsonString(std::string* out, std::string_view text);

}  // namespace tfo
