// SPDX-License-Identifier: Apache-2.0
// The scanner of the three line formats, checked against the C library's
// sscanf with the same patterns on many generated lines.
#include "read/scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "read/reader.h"

namespace tfo {
namespace {

using enum ItemKind;

// Scans the items of the pattern in order, as sscanf assigns them: the
// number assigned, -1 when input ends before the first.
int scanItems(std::string_view line, const ItemKind* pattern, int patternLength, ScanItem* items) {
  Scanner scanner(line);
  int assigned = 0;
  while (assigned < patternLength && scanner.scan(pattern[assigned], &items[assigned])) ++assigned;
  return assigned == 0 && scanner.exhausted() ? -1 : assigned;
}

struct Format {
  const char* pattern;  // as the C library reads it
  ItemKind items[10];
  int count;
};

const Format formats[] = {
    {"%s    %d      %s     %d", {text, number, text, number}, 4},
    {"%s    %d      %s     %s    %s    %d      %c",
     {text, number, text, text, text, number, character},
     7},
    {"%s    %s     %s   %d      %c    %s     %s    %s    %d      %c",
     {text, text, text, number, character, text, text, text, number, character},
     10},
};

// What a number item should hold: the value, saturated to 32 bits.
std::int32_t saturated(const char* digits) {
  const long long value = std::strtoll(digits, nullptr, 10);
  return static_cast<std::int32_t>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Runs sscanf with the format's pattern.
struct OracleResult {
  int count;
  std::string texts[10];
  long long numbers[10];
};

OracleResult oracle(const std::string& line, const Format& format) {
  char text[10][256] = {};
  int number[10] = {};
  char character[10] = {};
  void* argument[10];
  for (int i = 0; i < format.count; ++i) {
    switch (format.items[i]) {
      case ItemKind::text: argument[i] = text[i]; break;
      case ItemKind::number: argument[i] = &number[i]; break;
      case ItemKind::character: argument[i] = &character[i]; break;
    }
  }
  OracleResult result{};
  result.count =
      std::sscanf(line.c_str(), format.pattern, argument[0], argument[1], argument[2], argument[3],
                  argument[4], argument[5], argument[6], argument[7], argument[8], argument[9]);
  for (int i = 0; i < format.count; ++i) {
    if (format.items[i] == ItemKind::character) result.texts[i] = std::string(1, character[i]);
    if (format.items[i] == ItemKind::text) result.texts[i] = text[i];
    result.numbers[i] = number[i];
  }
  return result;
}

// Pieces from which lines are generated: words of real lines, numbers of
// every shape, white space of every kind and a few bytes of no meaning.
const char* const fragments[] = {
    "FR_AMR",      "HR_AMR",      "UMTS_AMR_2", "GSM_EFR",
    "x--x-x-x",    "xxxxxxxx",    "---x-x-x",   "y",
    "n",           "e",           "h",          ";",
    "0",           "1",           "12",         "15",
    "-1",          "+7",          "-",          "+",
    "+-3",         "007",         "2147483647", "2147483648",
    "-2147483648", "-2147483649", "4294967297", "99999999999999999999",
    "0x10",        "12HR_AMR",    "3n",         "4y",
    "1e5",         "\xe4\xf6",    "\x80",       "\xff",
    "#",           "abc",
};
const char* const spaces[] = {" ", "  ", "\t", "\r", "\n", "\v", "\f", " \t ", "", ""};

// Lines of fragments and white space, drawn at random but the same every run.
class LineGenerator {
 public:
  explicit LineGenerator(unsigned seed) : random_(seed) {}
  std::string next(int fewest, int most) {
    std::string line = pick(spaces);
    const int pieces = std::uniform_int_distribution<int>(fewest, most)(random_);
    for (int i = 0; i < pieces; ++i) {
      line += pick(fragments);
      line += pick(spaces);
    }
    return line;
  }

 private:
  template <std::size_t Size>
  const char* pick(const char* const (&table)[Size]) {
    return table[std::uniform_int_distribution<std::size_t>(0, Size - 1)(random_)];
  }
  std::mt19937 random_;
};

TEST(Scanner, AgreesWithSscanfOnGeneratedLines) {
  LineGenerator lines(20261221);
  int compared = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string line = lines.next(0, 14);
    if (line.size() > 254) continue;
    for (const Format& format : formats) {
      ScanItem items[10];
      const int count = scanItems(line, format.items, format.count, items);
      const OracleResult expected = oracle(line, format);
      ASSERT_EQ(count, expected.count) << "[" << line << "] " << format.pattern;
      for (int i = 0; i < count; ++i) {
        if (format.items[i] == ItemKind::number) {
          // Beyond 32 bits sscanf's result is undefined; the scanner saturates.
          const std::string digits(items[i].text);
          const long long value = std::strtoll(digits.c_str(), nullptr, 10);
          EXPECT_EQ(items[i].number, saturated(digits.c_str())) << "[" << line << "]";
          if (value >= INT_MIN && value <= INT_MAX) {
            EXPECT_EQ(items[i].number, expected.numbers[i]) << "[" << line << "] item " << i;
          }
        } else {
          EXPECT_EQ(items[i].text, expected.texts[i]) << "[" << line << "] item " << i;
        }
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 50000);
}

// The console tries the formats in order and the first that fits decides,
// reading shared items once: the same choice and items as sscanf with each
// pattern in turn.
TEST(Scanner, FirstFittingFormatAgreesWithSscanf) {
  LineGenerator lines(1221);
  int fitted[11] = {};
  for (int round = 0; round < 30000; ++round) {
    const std::string line = lines.next(1, 12);
    if (line.size() > 254) continue;
    int expected = 0;
    OracleResult chosen{};
    for (const Format& format : formats) {
      chosen = oracle(line, format);
      if (chosen.count == format.count) {
        expected = format.count;
        break;
      }
    }
    LineContext context;
    ScannedLine scanned;
    scanLine(line, &context, &scanned);
    // Commands are recognised before the formats are tried.
    if (scanned.kind != LineKind::accepted && scanned.kind != LineKind::refused) continue;
    ASSERT_EQ(itemCount(scanned.format), expected) << "[" << line << "]";
    const ScanItem* items = scanned.items;
    ++fitted[expected];
    const Format* format = expected == 4 ? &formats[0] : expected == 7 ? &formats[1] : &formats[2];
    for (int i = 0; i < expected; ++i) {
      if (format->items[i] == ItemKind::number) {
        const long long value = std::strtoll(std::string(items[i].text).c_str(), nullptr, 10);
        if (value >= INT_MIN && value <= INT_MAX) {
          EXPECT_EQ(items[i].number, chosen.numbers[i]) << "[" << line << "] item " << i;
        }
      } else {
        EXPECT_EQ(items[i].text, chosen.texts[i]) << "[" << line << "] item " << i;
      }
    }
  }
  // Every outcome occurred often enough to mean something.
  for (int format : {0, 4, 7, 10}) EXPECT_GT(fitted[format], 100) << format;
}

TEST(Scanner, NumbersBeyond32BitsSaturate) {
  struct Case {
    std::string_view line;
    std::int32_t number;
  };
  const Case cases[] = {
      {"a 2147483647 b 0", INT_MAX},
      {"a 2147483648 b 0", INT_MAX},
      {"a 4294967297 b 0", INT_MAX},
      {"a 99999999999999999999999 b 0", INT_MAX},
      {"a -2147483648 b 0", INT_MIN},
      {"a -2147483649 b 0", INT_MIN},
      {"a -4294967297 b 0", INT_MIN},
      {"a +00000000000000000000012 b 0", 12},
      {"a -0 b 0", 0},
  };
  for (const Case& c : cases) {
    ScanItem items[4];
    ASSERT_EQ(scanItems(c.line, formats[0].items, 4, items), 4) << c.line;
    EXPECT_EQ(items[1].number, c.number) << c.line;
    EXPECT_EQ(items[1].number, saturated(std::string(c.line.substr(2)).c_str())) << c.line;
  }
}

}  // namespace
}  // namespace tfo
