// SPDX-License-Identifier: Apache-2.0
// The search for a record's marks, sixteen bytes at a time, against a byte
// at a time.
#include "read/byte_marks.h"

#include <gtest/gtest.h>

#include <string>

namespace tfo {
namespace {

bool isMarkByte(Marks marks, unsigned char c) {
  switch (marks) {
    case Marks::quote: return c == '"';
    case Marks::commaOrQuote: return c == ',' || c == '"';
    case Marks::quoteOrLineEnd: return c == '"' || c == '\n';
    case Marks::jsonStringStop: return c == '"' || c == '\\' || c < 0x20;
  }
  return false;
}

template <Marks marks>
void everyByteAtEveryPlace() {
  // Texts of 0 to 40 bytes (across a block's end and the last block's
  // second load), each byte at each place, searched from each start.
  for (std::size_t size = 0; size <= 40; ++size) {
    const std::string plain(size, 'x');
    for (std::size_t from = 0; from <= size; ++from)
      ASSERT_EQ(findMark<marks>(plain, from), size) << size << " " << from;
    for (std::size_t at = 0; at < size; ++at) {
      for (unsigned c = 0; c < 256; ++c) {
        std::string text = plain;
        text[at] = static_cast<char>(c);
        const bool mark = isMarkByte(marks, static_cast<unsigned char>(c));
        for (std::size_t from = 0; from <= size; ++from) {
          const std::size_t expected = mark && at >= from ? at : size;
          ASSERT_EQ(findMark<marks>(text, from), expected)
              << "size " << size << ", byte " << c << " at " << at << ", from " << from;
        }
      }
    }
  }
}

TEST(ByteMarks, EveryByteAtEveryPlace) {
  everyByteAtEveryPlace<Marks::quote>();
  everyByteAtEveryPlace<Marks::commaOrQuote>();
  everyByteAtEveryPlace<Marks::quoteOrLineEnd>();
  everyByteAtEveryPlace<Marks::jsonStringStop>();
}

// The first of several marks is found, not a later one.
TEST(ByteMarks, FirstOfSeveral) {
  const std::string text = std::string(20, 'a') + ",b\"" + std::string(30, 'c') + "\"";
  EXPECT_EQ(findMark<Marks::commaOrQuote>(text, 0), 20u);
  EXPECT_EQ(findMark<Marks::commaOrQuote>(text, 21), 22u);
  EXPECT_EQ(findMark<Marks::quote>(text, 23), text.size() - 1);
}

}  // namespace
}  // namespace tfo
