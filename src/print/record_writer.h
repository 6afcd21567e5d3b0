// SPDX-License-Identifier: Apache-2.0
// The general writer of records: named fields, a line each, as CSV rows
// (RFC 4180, after a header row) or JSON objects, text made valid UTF-8 and
// escaped or quoted as the format needs, each record built whole before it
// is handed to the output.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "output/output.h"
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
  // A number written as its text ("12.5"), as it is in both formats.
  void decimal(std::string_view name, std::string_view text) { add({Field::truth, name, text, 0}); }
  void add(const Field& field) { fields_[count_++] = field; }
  const Field* begin() const { return fields_.data(); }
  const Field* end() const { return fields_.data() + count_; }

 private:
  std::array<Field, 64> fields_;
  std::size_t count_ = 0;
};

// The CSV header row of records with these fields (nothing for JSON).
void writeHeader(Output& output, RecordFormat format, const FieldList& fields);
// One record of the fields, on one line of standard output.
void writeFields(Output& output, RecordFormat format, const FieldList& fields);

// A JSON string: quoted, escaped and made valid UTF-8 as the records' are.
void putJsonString(RecordText* out, std::string_view text);
void putJsonString(std::string* out, std::string_view text);
// The text as a field holds it once read: valid UTF-8, neither quoted nor escaped.
void putValidText(std::string* out, std::string_view text);

}  // namespace tfo
