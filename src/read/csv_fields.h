// SPDX-License-Identifier: Apache-2.0
// One field of a CSV row (RFC 4180): quoted or not, a doubled quote inside
// quotes one quote. Every CSV reader of the tool reads its fields here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tfo {

// What is wrong with a field, if anything.
enum class CsvFault : std::uint8_t {
  none,
  unclosed,         // a quoted field that is not closed
  quoteInUnquoted,  // a field that is not quoted holds a quote
  moreAfterQuoted,  // a quoted field is followed by more than a comma
};

// Reads the field that starts at text[*at] into value; *at is then past the
// comma after it (more true: a field follows), or at the row's end (more false).
CsvFault readCsvField(std::string_view text, std::size_t* at, std::string* value, bool* more);

}  // namespace tfo
