// SPDX-License-Identifier: Apache-2.0
// One field of a CSV row (RFC 4180): quoted or not, a doubled quote inside
// quotes one quote. Every CSV reader of the tool reads its fields here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "read/byte_marks.h"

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
// The same, the value a view of the text itself unless it holds a doubled
// quote, which is then unquoted into storage. Its quotes and commas are
// found sixteen bytes at a time; inlined where a row is split.
[[gnu::always_inline]] inline CsvFault readCsvField(std::string_view text, std::size_t* at,
                                                    std::string_view* value, std::string* storage,
                                                    bool* more) {
  std::size_t i = *at;
  if (i < text.size() && text[i] == '"') {
    const std::size_t start = ++i;
    i = findMark<Marks::quote>(text, i);
    if (i >= text.size()) return CsvFault::unclosed;
    if (i + 1 < text.size() && text[i + 1] == '"') {
      // A doubled quote: the field from here is unquoted into storage.
      storage->assign(text.substr(start, i + 1 - start));
      for (i += 2;; i += 2) {
        const std::size_t quote = findMark<Marks::quote>(text, i);
        if (quote >= text.size()) return CsvFault::unclosed;
        storage->append(text.substr(i, quote - i));
        i = quote;
        if (i + 1 >= text.size() || text[i + 1] != '"') break;
        storage->push_back('"');
      }
      *value = *storage;
    } else {
      *value = {text.data() + start, i - start};
    }
    ++i;
  } else {
    const std::size_t end = findMark<Marks::commaOrQuote>(text, i);
    if (end < text.size() && text[end] == '"') return CsvFault::quoteInUnquoted;
    *value = {text.data() + i, end - i};
    i = end;
  }
  *more = i < text.size();
  if (*more && text[i] != ',') return CsvFault::moreAfterQuoted;
  *at = *more ? i + 1 : i;
  return CsvFault::none;
}

}  // namespace tfo
