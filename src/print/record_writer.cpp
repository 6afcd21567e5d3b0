// SPDX-License-Identifier: Apache-2.0
// The general writer of records: fields in one order for both formats,
// each record built whole before it is written.
#include "print/record_writer.h"

#include <charconv>

#include "print/escapes.h"
#include "print/text_care.h"

namespace tfo {

// Where a JSON string is built into a std::string.
struct StringSink {
  std::string* text;
  void put(std::string_view piece) { text->append(piece); }
  void put(char c) { text->push_back(c); }
};

void putJsonString(RecordText* out, std::string_view text) { putJsonText(out, text); }

void putJsonString(std::string* out, std::string_view text) {
  StringSink sink{out};
  putJsonText(&sink, text);
}

void putValidText(std::string* out, std::string_view text) {
  StringSink sink{out};
  escapes::putText(
      &sink, text, [](char) { return false; }, [](char) {});
}

namespace {

// A 64-bit long needs at most 20 characters with its sign, so to_chars cannot run out of the 24
// and its error goes unread. It writes no terminating zero: the length comes from the end it
// returns.
void putNumber(RecordText* out, long number) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out->put({digits, static_cast<std::size_t>(end - digits)});
}

}  // namespace

void RecordWriter::header(std::initializer_list<std::string_view> names) {
  if (!csv_) return;
  for (std::string_view name : names) column(name);
  end();
}

// A header name goes out as it is, without quoting, so it must hold no comma, quote or line end.
// It needs no begin(): first_ starts true and end() sets it again.
void RecordWriter::column(std::string_view name) {
  if (!first_) out_.put(',');
  first_ = false;
  out_.put(name);
}

void RecordWriter::begin() {
  first_ = true;
  if (json_) out_.put('{');
}

// Puts the comma before every field but a record's first. CSV rows drop the name, so their fields
// must come in the header's order; in JSON the name is written unescaped.
void RecordWriter::separate(std::string_view name) {
  if (!first_) out_.put(',');
  first_ = false;
  if (!json_) return;
  out_.put('"');
  out_.put(name);
  out_.put("\":");
}

void RecordWriter::text(std::string_view name, std::string_view value) {
  separate(name);
  if (!needsCare(value, json_)) {  // most values: copied as they are
    if (json_) out_.put('"');
    out_.put(value);
    if (json_) out_.put('"');
    return;
  }
  if (json_) {
    putJsonString(&out_, value);
  } else {
    putCsvField(&out_, value);
  }
}

void RecordWriter::number(std::string_view name, long value) {
  separate(name);
  putNumber(&out_, value);
}

void RecordWriter::literal(std::string_view name, std::string_view value) {
  separate(name);
  out_.put(value);
}

// The list "0,1" becomes [0,1] in JSON, and an empty list []. In CSV it goes through text(), so
// that its commas don't split it into several fields.
void RecordWriter::numbers(std::string_view name, std::string_view list) {
  if (!json_) {
    text(name, list);
    return;
  }
  separate(name);
  out_.put('[');
  out_.put(list);
  out_.put(']');
}

void RecordWriter::null(std::string_view name) {
  separate(name);
  if (json_) out_.put("null");
}

void RecordWriter::end() {
  if (json_) out_.put('}');
  out_.put(json_ ? "\n" : "\r\n");
  out_.flush();
  first_ = true;
}

void writeHeader(Output& output, RecordFormat format, const FieldList& fields) {
  if (format != RecordFormat::csv) return;
  RecordWriter out(format, output);
  for (const Field& field : fields) out.column(field.name);
  out.end();
}

void writeFields(Output& output, RecordFormat format, const FieldList& fields) {
  RecordWriter out(format, output);
  out.begin();
  for (const Field& field : fields) {
    switch (field.kind) {
      case Field::text: out.text(field.name, field.textValue); break;
      case Field::number: out.number(field.name, field.numberValue); break;
      // A decimal is stored as truth too, so 12.5 comes out bare here, without quotes in JSON.
      case Field::truth: out.literal(field.name, field.textValue); break;
      case Field::none: out.null(field.name); break;
      case Field::numbers: out.numbers(field.name, field.textValue); break;
    }
  }
  // Needed after the last field: RecordText has no destructor that flushes, so what is still in
  // its buffer would be lost.
  out.end();
}

}  // namespace tfo
