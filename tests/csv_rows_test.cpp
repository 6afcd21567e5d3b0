// SPDX-License-Identifier: Apache-2.0
// A CSV row found and split by the marks of its bytes, against a reading of
// it byte by byte: its end, its line ends, its fields and whether they are
// plain, for every short row of the bytes that matter and across blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "read/csv_fields.h"
#include "tfo/tfo.h"

namespace tfo {
namespace {

// The end of the row that starts the text, read a byte at a time as a row
// of pieces is: a quote opens quotes at a field's start only. Its place, or
// npos; `stray` says whether a quote stood where it opens nothing.
std::size_t endByBytes(std::string_view text, bool* stray) {
  enum { fieldStart, unquoted, quoted, quoteInQuoted } state = fieldStart;
  *stray = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (state) {
      case fieldStart:
      case unquoted:
        if (c == '\n') return i;
        if (c == '"' && state == unquoted) *stray = true;
        state = c == ',' ? fieldStart : c == '"' && state == fieldStart ? quoted : unquoted;
        break;
      case quoted: state = c == '"' ? quoteInQuoted : quoted; break;
      case quoteInQuoted:
        if (c == '\n') return i;
        state = c == '"' ? quoted : c == ',' ? fieldStart : unquoted;
        break;
    }
  }
  return std::string_view::npos;
}

// The text's fields as readCsvField reads them, each as it stands in the
// text (quotes and all); false where it finds a fault.
bool fieldsByBytes(std::string_view text, std::vector<std::string_view>* fields) {
  fields->clear();
  std::size_t at = 0;
  for (bool more = true; more;) {
    const std::size_t start = at;
    std::string value;
    if (readCsvField(text, &at, &value, &more) != CsvFault::none) return false;
    fields->push_back(text.substr(start, (more ? at - 1 : at) - start));
  }
  return true;
}

// The marks of a row against the reading byte by byte.
void expectFields(std::string_view text, const CsvRow& row) {
  std::vector<std::string_view> fields;
  const bool clean = fieldsByBytes(text, &fields);
  ASSERT_EQ(row.plain, clean) << '"' << text << '"';
  if (!clean) return;
  ASSERT_EQ(row.fields, fields.size()) << '"' << text << '"';
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const std::size_t start = row.starts[f], end = row.starts[f + 1] - 1u;
    ASSERT_EQ(text.substr(start, end - start), fields[f]) << '"' << text << "\" field " << f;
  }
}

// What findCsvRow found against the end read byte by byte.
void checkFound(std::string_view text, std::size_t end, bool stray, bool found, const CsvRow& row) {
  if (end == std::string_view::npos || end >= csvRowBytes) {
    ASSERT_FALSE(found) << '"' << text << '"';
  } else if (found) {
    ASSERT_EQ(row.size, end + 1) << '"' << text << '"';
    ASSERT_EQ(row.lineEnds, std::count(text.begin(), text.begin() + end + 1, '\n'));
    const std::string_view line = withoutLineEnd(text.substr(0, end + 1));
    ASSERT_EQ(row.textSize, line.size());
    ASSERT_EQ(row.firstQuote, std::min(text.substr(0, end + 1).find('"'), row.size));
    expectFields(line, row);
  } else {
    // Only a quote that opens nothing leaves the end to the pieces' reading.
    ASSERT_TRUE(stray) << '"' << text << '"';
  }
}

// The bytes in a buffer of their own size, or followed by sixteen NULs that
// may be read, so that a read past them is found by the sanitizers.
void checkRow(const std::string& bytes, bool room) {
  const std::size_t readable = bytes.size() + (room ? 16 : 0);
  const auto buffer = std::make_unique<char[]>(readable == 0 ? 1 : readable);
  std::memset(buffer.get(), 0, readable);
  std::memcpy(buffer.get(), bytes.data(), bytes.size());
  const std::string_view text(buffer.get(), bytes.size());

  bool stray = false;
  const std::size_t end = endByBytes(text, &stray);
  for (const bool wide : {false, true}) {
    if (wide && !csv_rows::wide()) continue;
    CsvRow row;
    const bool found = (wide ? csv_rows::findWidely : csv_rows::findPlainly)(
        buffer.get(), bytes.size(), readable, &row);
    checkFound(text, end, stray, found, row);
  }

  // The same bytes as a row given whole, without its line end.
  if (bytes.size() <= csvRowBytes) {
    CsvRow whole;
    markCsvRow(text, &whole);
    ASSERT_EQ(whole.textSize, text.size());
    ASSERT_EQ(whole.firstQuote, std::min(text.find('"'), text.size()));
    expectFields(text, whole);
  }
}

TEST(CsvRows, EveryShortRowOfTheBytesThatMatter) {
  // Every row of up to seven of these bytes, at a block's start and across
  // the end of the first block of 64.
  constexpr char alphabet[] = {'a', ',', '"', '\n', '\r'};
  for (const std::size_t lead : {std::size_t{0}, std::size_t{60}}) {
    for (std::size_t size = 0; size <= 7; ++size) {
      std::vector<std::size_t> digits(size, 0);
      for (;;) {
        std::string row(lead, 'a');
        for (const std::size_t d : digits) row += alphabet[d];
        checkRow(row, false);
        checkRow(row, true);
        std::size_t i = 0;
        while (i < size && ++digits[i] == std::size(alphabet)) digits[i++] = 0;
        if (i == size) break;
      }
    }
  }
}

TEST(CsvRows, LongRowsAcrossBlocks) {
  // Rows of fields of every length up to the bound of the rows marked and past
  // it, their quotes and line ends anywhere.
  std::mt19937 random(43);
  const std::string pieces[] = {"a", "bb", ",", "\"", "\"\"", "\n", "\r\n", "x,y", "\",\""};
  for (int round = 0; round < 20000; ++round) {
    std::string row;
    const std::size_t size = random() % (round % 10 == 0 ? 2200 : 300);
    while (row.size() < size) {
      const std::size_t pick = random() % 40;
      row += pick < std::size(pieces) ? pieces[pick] : std::string(pick % 20, 'z');
    }
    checkRow(row, round % 2 == 0);
  }
}

TEST(CsvRows, TfoRecordsAndTheirFields) {
  const std::string record =
      "script,1,HR_AMR 1    GSM_EFR 10,true,,,HR_AMR,1,---x-x-x,---x-x-x,3,n,GSM_EFR,10,"
      "--------,--------,1,n,not_possible,not_possible,\"TFO is not possible\n\n\",,,,,"
      "TFO is not possible,1,,\r\nscript,2,";
  CsvRow row;
  ASSERT_TRUE(findCsvRow(record.data(), record.size(), record.size(), &row, csv_rows::wide()));
  EXPECT_EQ(row.size, record.find("script,2"));
  EXPECT_EQ(row.lineEnds, 3);
  EXPECT_EQ(row.fields, 29u);
  EXPECT_TRUE(row.plain);
  const auto field = [&](std::size_t f) {
    return std::string_view(record).substr(row.starts[f], row.starts[f + 1] - 1u - row.starts[f]);
  };
  EXPECT_EQ(field(2), "HR_AMR 1    GSM_EFR 10");
  EXPECT_EQ(field(20), "\"TFO is not possible\n\n\"");
  EXPECT_EQ(field(28), "");
}

}  // namespace
}  // namespace tfo
