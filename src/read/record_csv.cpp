// SPDX-License-Identifier: Apache-2.0
// A CSV record read: its end found from quote to quote, its header's names
// and each row's fields by the masks of its commas and quotes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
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

namespace {

// The rows read by the masks of their commas and quotes: those of up to
// this many bytes (a word of marks for each 64).
constexpr std::size_t quickRowWords = 32;
struct RowMarks {
  std::array<std::uint64_t, quickRowWords> marks;   // a comma or a quote
  std::array<std::uint64_t, quickRowWords> quotes;  // a quote
  std::size_t words;
  std::size_t size;
};

#if defined(__SSE2__)
[[gnu::always_inline]] inline void markRow(std::string_view text, RowMarks* row) {
  row->size = text.size();
  row->words = (text.size() + 63) / 64;
  for (std::size_t w = 0; w < row->words; ++w) {
    const char* bytes = text.data() + w * 64;
    alignas(16) char last[64];
    if (text.size() - w * 64 < 64) {
      // The row's last bytes, with zeros after them (no mark).
      std::memset(last, 0, sizeof last);
      std::memcpy(last, bytes, text.size() - w * 64);
      bytes = last;
    }
    std::uint64_t marks = 0, quotes = 0;
    for (int part = 0; part < 4; ++part) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
      const __m128i quote = _mm_cmpeq_epi8(b, _mm_set1_epi8('"'));
      const __m128i mark = _mm_or_si128(quote, _mm_cmpeq_epi8(b, _mm_set1_epi8(',')));
      quotes |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(quote))} << (16 * part);
      marks |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(mark))} << (16 * part);
    }
    row->marks[w] = marks;
    row->quotes[w] = quotes;
  }
}
#endif

}  // namespace

// A CSV row read by the masks of its commas and quotes: each field up to the
// next comma, a quoted one up to its next quote. Stops at the first field
// that is anything else (a doubled quote, a quote where none may be, a quote
// not closed) with *column and *at where it starts, for readCsvField to read
// from there; true when the row is read.
bool RecordInput::readCsvQuickly(std::string_view text, std::size_t* column, std::size_t* at) {
#if defined(__SSE2__)
  if (text.size() > quickRowWords * 64) return false;
  RowMarks row;
  markRow(text, &row);
  const std::size_t size = text.size(), columns = columns_.size();
  const Field* const fields = columns_.data();
  // The marks in turn: those of word w not yet passed.
  std::size_t w = 0;
  std::uint64_t marks = row.marks[0];
  const auto nextMark = [&]() {
    while (marks == 0) {
      if (++w >= row.words) return size;
      marks = row.marks[w];
    }
    const std::size_t mark = w * 64 + static_cast<std::size_t>(std::countr_zero(marks));
    marks &= marks - 1;
    return mark;
  };
  for (std::size_t start = 0, c = 0;; ++c) {
    std::size_t mark = nextMark(), valueStart = start;
    if (mark < size && text[mark] == '"') {
      // A quote opens a field at its start only; its closing quote, then a
      // comma or the row's end, and the marks from there.
      if (mark != start) return *column = c, *at = start, false;
      valueStart = start + 1;
      do mark = nextMark();
      while (mark < size && text[mark] != '"');
      if (mark >= size || (mark + 1 < size && text[mark + 1] != ',')) {
        *column = c;
        *at = start;
        return false;
      }
      if (mark + 1 < size) nextMark();  // the comma
      if (c < columns && fields[c] != none)
        setText(fields[c], {text.data() + valueStart, mark - valueStart});
      if (mark + 1 >= size) return true;
      start = mark + 2;
      continue;
    }
    if (c < columns && fields[c] != none) setText(fields[c], {text.data() + start, mark - start});
    if (mark >= size) return true;
    start = mark + 1;
  }
#else
  (void)text, (void)column, (void)at;
  return false;
#endif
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
  if (std::none_of(columns_.begin(), columns_.end(), [](Field f) { return f != none; }))
    return failAs("the header row", {},
                  "names no field of a record (l_type, l_number, l_acs, l_scs, l_macs, l_om, "
                  "d_type, ..., label): a file's first row is its header");
  return true;
}

}  // namespace tfo
