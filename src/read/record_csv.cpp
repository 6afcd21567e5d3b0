// SPDX-License-Identifier: Apache-2.0
// A CSV record read: a row's end and its fields found by the masks of its
// quotes, commas and line ends in one pass (or its end from quote to quote
// where it comes in pieces), its header's names read field by field.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "read/byte_marks.h"
#include "read/csv_fields.h"
#include "read/record_fields.h"
#include "read/record_input.h"

namespace tfo {

using namespace record_fields;

// A CSV record's state changes only at its quotes, at the commas before
// them and at a line end: the search goes from one quote to the next.
bool RecordInput::ends(std::string_view piece) {
  if (json_) return piece.ends_with('\n');
  const auto after = [](char c) {
    return c == '"' ? CsvState::quoted : c == ',' ? CsvState::fieldStart : CsvState::unquoted;
  };
  std::size_t at = 0;
  while (at < piece.size()) {
    if (csvState_ == CsvState::quoted) {
      at = findMark<Marks::quote>(piece, at);
      if (at == piece.size()) return false;  // a line end here is inside the quotes
      csvState_ = CsvState::quoteInQuoted;
      ++at;
    } else if (csvState_ == CsvState::quoteInQuoted) {
      // A doubled quote, or the field's end.
      const char c = piece[at++];
      csvState_ = after(c);
      if (c == '\n') return true;
    } else {
      // Outside quotes only a quote at a field's start opens them.
      const std::size_t mark = findMark<Marks::quoteOrLineEnd>(piece, at);
      if (mark > at) csvState_ = piece[mark - 1] == ',' ? CsvState::fieldStart : CsvState::unquoted;
      if (mark == piece.size()) return false;
      if (piece[mark] == '\n') return true;
      if (csvState_ == CsvState::fieldStart) csvState_ = CsvState::quoted;
      at = mark + 1;
    }
  }
  return false;
}

// The CSV row that starts the bytes ahead, found with its fields' marks.
std::size_t RecordInput::rowAhead(std::string_view ahead, std::size_t readable, long* lineEnds) {
  if (json_ || !findCsvRow(ahead.data(), ahead.size(), readable, &row_, csvWide_)) return 0;
  *lineEnds = row_.lineEnds;
  return row_.size;
}

namespace {

// The columns tfo writes the fields read in: by column, each with its field.
struct ColumnRead {
  std::size_t column;
  std::size_t field;
};
constexpr auto writtenColumns = [] {
  std::array<ColumnRead, std::size(readFields)> columns{};
  for (std::size_t f = 0; f < std::size(readFields); ++f)
    columns[f] = {static_cast<std::size_t>(readFields[f]), f};
  std::sort(columns.begin(), columns.end(),
            [](ColumnRead a, ColumnRead b) { return a.column < b.column; });
  return columns;
}();

}  // namespace

// A field of a row split by its marks: a view of it, within its quotes
// if it has them; false where it holds a doubled quote.
template <bool mayBeQuoted>
[[gnu::always_inline]] inline bool RecordInput::setCsvField(std::string_view text, std::size_t c,
                                                            Field field) {
  const std::size_t start = row_.starts[c], end = row_.starts[c + 1] - 1u;
  std::string_view value{text.data() + start, end - start};
  if (mayBeQuoted && end > start && text[start] == '"') {
    value = value.substr(1, value.size() - 2);
    if (findMark<Marks::quote>(value, 0) != value.size()) return false;
  }
  setText(field, value);
  // A count of one or two digits is a console number already, and one item.
  if (isNumberField(field) && value.size() - 1 < 2 && isDigit(value[0]) && isDigit(value.back()) &&
      value.data() + 16 <= readableEnd_) {
    numbers_[field] = value.size() == 1 ? value[0] - '0' : (value[0] - '0') * 10 + (value[1] - '0');
    counted_ |= std::uint32_t{1} << field;
  }
  return true;
}

// A CSV row read by the places of its fields, found with its end or from
// its own marks: only the columns read are looked at, and their quotes were
// checked with the marks. Under tfo's own header a step for each column
// read, compiled with its column and field. Stops at a quoted field read
// that holds a doubled quote, with *column and *at where it starts, for
// readCsvField to read from there; true when the row is read.
bool RecordInput::readCsvQuickly(std::string_view text, std::size_t* column, std::size_t* at) {
  if (!rowMarked_) markCsvRow(text, &row_);
  if (!row_.plain) return false;
  std::size_t stop = 0;
  const auto stopAt = [&](std::size_t c) {
    *column = c;
    *at = row_.starts[c];
    return false;
  };
  if (writtenHeader_ && row_.fields > writtenColumns.back().column) [[likely]] {
    // Each field quoted or not, or those before the last where no quote
    // comes before it (as in most of tfo's rows: none before the verdict's text).
    constexpr std::size_t last = std::size(writtenColumns) - 1;
    const auto read = [&]<bool mayBeQuoted, std::size_t... r>(std::index_sequence<r...>) {
      return ((setCsvField < mayBeQuoted ||
               r == last > (text, writtenColumns[r].column,
                            static_cast<Field>(writtenColumns[r].field)) ||
               (stop = writtenColumns[r].column, false)) &&
              ...);
    };
    constexpr auto steps = std::make_index_sequence<std::size(writtenColumns)>();
    const bool quotesAfter = row_.firstQuote >= row_.starts[writtenColumns[last - 1].column + 1];
    const bool done = quotesAfter ? read.template operator()<false>(steps)
                                  : read.template operator()<true>(steps);
    if (!done) return stopAt(stop);
  } else {
    for (std::size_t r = 0; r < readColumnCount_; ++r) {
      const auto [c, field] = readColumns_[r];
      if (c >= row_.fields) break;
      if (!setCsvField<true>(text, c, field)) return stopAt(c);
    }
  }
  // Fields past the header's: read by readCsvField, which refuses any not empty.
  if (row_.fields > columns_.size()) [[unlikely]]
    return stopAt(columns_.size());
  return true;
}

bool RecordInput::readCsv(std::string_view text, bool header) {
  std::size_t at = 0, first = 0;
  if (!header && readCsvQuickly(text, &first, &at)) return true;
  for (std::size_t column = first;; ++column) {
    bool more = false;
    const Field field = column < columns_.size() ? columns_[column] : none;
    std::string_view value;
    std::string* storage = field != none ? &unescaped_[field] : &scratch_;
    switch (readCsvField(text, &at, &value, storage, &more)) {
      case CsvFault::none: break;
      case CsvFault::unclosed: return fail("has a quoted field that is not closed", none);
      case CsvFault::quoteInUnquoted:
        return fail("is not a CSV row: a field that is not quoted holds a quote", none);
      case CsvFault::moreAfterQuoted:
        return fail("is not a CSV row: a quoted field is followed by more", none);
    }
    if (header) {
      columns_.push_back(static_cast<Field>(std::min(knownName(value), std::size_t{none})));
      headerNames_.emplace_back(value);
    } else if (field != none) {
      setText(field, value);
    } else if (column >= columns_.size() && !value.empty()) {
      // A row shifted by a field too many would be read wrong in silence.
      return failAs("the record's field", value, "is past its header's columns", true);
    }
    if (!more) return true;
  }
}

bool RecordInput::readCsvHeader(std::string_view text) {
  if (text.find('\r') != std::string_view::npos)
    return failAs("the header row", {},
                  "holds a CR: a CR alone does not end a row (a line ends with LF or CR LF)");
  columns_.clear();
  headerNames_.clear();
  if (!readCsv(text, true)) return false;
  std::vector<std::string_view> names(headerNames_.begin(), headerNames_.end());
  std::erase(names, std::string_view());
  std::sort(names.begin(), names.end());
  if (const auto twice = std::adjacent_find(names.begin(), names.end()); twice != names.end()) {
    return failAs("the header names", *twice, "twice", true);
  }
  readColumnCount_ = 0;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    if (columns_[c] != none) readColumns_[readColumnCount_++] = {c, columns_[c]};
  }
  writtenHeader_ = readColumnCount_ == writtenColumns.size() &&
                   std::equal(writtenColumns.begin(), writtenColumns.end(), readColumns_.begin(),
                              [](ColumnRead written, ReadColumn read) {
                                return written.column == read.column &&
                                       written.field == static_cast<std::size_t>(read.field);
                              });
  if (readColumnCount_ == 0)
    return failAs("the header row", {},
                  "names no field of a record (l_type, l_number, l_acs, l_scs, l_macs, l_om, "
                  "d_type, ..., label): a file's first row is its header");
  return true;
}

}  // namespace tfo
