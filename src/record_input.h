// SPDX-License-Identifier: Apache-2.0
// Records read back as input: CSV with a header row (RFC 4180) or JSON Lines,
// in the field names of tfo's own records, each turned into the line of
// input that gives its pair. Pure: the text of a record in, a line or the
// field at fault out.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "tfo/tfo.h"

namespace tfo {

class RecordInput {
 public:
  explicit RecordInput(RecordFormat format) : json_(format == RecordFormat::json) {}

  // A new file begins: with CSV, its first row is its header.
  void newFile() { headerRead_ = false; }
  // Whether the text holds a whole record: for CSV, no quoted field is left
  // open at its end.
  bool complete(std::string_view text) const;

  // What a record's text gives: a line to read (line()), the CSV header (read
  // here), nothing (a blank line), or a fault (fault() says which field).
  enum class Outcome : std::uint8_t { line, header, blank, fault };
  Outcome read(std::string_view text);

  std::string_view line() const { return line_; }    // the line that gives the record's pair
  std::string_view label() const { return label_; }  // the record's label, if any
  std::string_view fault() const { return fault_; }  // the field at fault, in words

 private:
  // The fields read: the sides' six each, and the label.
  enum Field : std::uint8_t {
    lType,
    lNumber,
    lAcs,
    lScs,
    lMacs,
    lOm,
    dType,
    dNumber,
    dAcs,
    dScs,
    dMacs,
    dOm,
    labelField,
    none
  };
  static constexpr std::size_t fieldCount = 13;

  bool readCsv(std::string_view text, bool header);
  bool readJson(std::string_view text);
  bool addSide(bool local, bool bySets);
  bool fail(std::string_view why, Field field);

  bool json_;
  bool headerRead_ = false;
  std::array<Field, 64> columns_{};  // the field of each CSV column
  std::size_t columnCount_ = 0;
  std::array<std::string, fieldCount> values_;
  std::array<bool, fieldCount> given_{};  // a value, not null or empty
  std::string line_, label_, fault_, scratch_;
};

}  // namespace tfo
