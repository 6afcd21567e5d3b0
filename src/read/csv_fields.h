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
// comma after it, or at the row's end (row ends false there, true while a
// field follows).
inline CsvFault readCsvField(std::string_view text, std::size_t* at, std::string* value,
                             bool* more) {
  value->clear();
  std::size_t i = *at;
  if (i < text.size() && text[i] == '"') {
    for (++i;; ++i) {
      if (i >= text.size()) return CsvFault::unclosed;
      if (text[i] != '"') {
        value->push_back(text[i]);
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        value->push_back('"');
        ++i;
      } else {
        ++i;
        break;
      }
    }
  } else {
    const std::size_t end = std::min(text.find(',', i), text.size());
    value->assign(text.substr(i, end - i));
    if (value->find('"') != std::string::npos) return CsvFault::quoteInUnquoted;
    i = end;
  }
  *more = i < text.size();
  if (*more && text[i] != ',') return CsvFault::moreAfterQuoted;
  *at = *more ? i + 1 : i;
  return CsvFault::none;
}

}  // namespace tfo
