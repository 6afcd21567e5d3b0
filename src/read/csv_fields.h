// SPDX-License-Identifier: Apache-2.0
// One field of a CSV row (RFC 4180): quoted or not, a doubled quote inside
// quotes one quote. Every CSV reader of the tool reads its fields here; a
// row of records is also found and split by the marks of its bytes.
#pragma once

#include <array>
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

// A CSV row split by the marks of its bytes, 64 at a time: where each field
// starts, found with the row's end in one pass.
inline constexpr std::size_t csvRowBytes = 2048;  // the rows marked
struct CsvRow {
  // Where each field starts, and where the one after the last would:
  // field f is from starts[f] to starts[f + 1] - 1 (its comma, or the end).
  std::array<std::uint16_t, csvRowBytes + 2> starts{};
  std::size_t fields = 0;
  std::size_t size = 0;        // the row's bytes, its line end included
  std::size_t textSize = 0;    // without its line end (LF, or CR LF)
  long lineEnds = 0;           // its LFs, those in quotes and its own
  std::size_t firstQuote = 0;  // where its first quote is (size: none)
  // Each quote where the RFC puts one: an opening one at a field's start
  // or just after a closing one (a doubled quote), a closing one at a
  // field's end or just before an opening one, none left open. Each field
  // is then up to its comma, and one that starts with a quote ends with
  // one; else readCsvField reads the row, and says what is wrong.
  bool plain = false;
};

// The row that starts at p, among the `available` bytes there, of which
// `readable` may be read (more than available where a buffer has room): its
// end is its first LF outside quotes. False where that is not among them
// (nor within csvRowBytes), or where a quote opens quotes within a field
// (which, read byte by byte, it does not: the row's end is found so).
// Wide: in the way for AVX2, which the caller has found the processor has.
bool findCsvRow(const char* p, std::size_t available, std::size_t readable, CsvRow* row, bool wide);
// The two ways findCsvRow has: 64 bytes in four loads of sixteen, or in two
// of 32 where the processor has AVX2 (wide(), asked of the processor each
// call: a reader asks once and keeps the answer); both for the tests.
namespace csv_rows {
bool findPlainly(const char* p, std::size_t available, std::size_t readable, CsvRow* row);
bool findWidely(const char* p, std::size_t available, std::size_t readable, CsvRow* row);
bool wide();
}  // namespace csv_rows
// The marks of a row given whole, without its line end; not plain past
// csvRowBytes.
void markCsvRow(std::string_view text, CsvRow* row);

}  // namespace tfo
