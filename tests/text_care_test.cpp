// SPDX-License-Identifier: Apache-2.0
// The test of a record's texts from the input, sixteen and eight bytes at a
// time, against a byte at a time.
#include "print/text_care.h"

#include <gtest/gtest.h>

#include <string>

namespace tfo {
namespace {

bool byteNeedsCare(unsigned char c, bool json) {
  if (c >= 0x80 || c < 0x20 || c == '"') return true;
  return json ? c == '\\' : c == ',' || c == 0x7F;
}

// Every byte at every place of texts of 0 to 40 plain characters (across
// the ends of a word, of a block and of the short texts' moves).
TEST(TextCare, EveryByteAtEveryPlace) {
  for (const bool json : {false, true}) {
    for (std::size_t size = 0; size <= 40; ++size) {
      const std::string plain(size, 'x');
      ASSERT_FALSE(needsCare(plain, json)) << size;
      ASSERT_FALSE(needsCareByWords(plain, json)) << size;
      for (std::size_t at = 0; at < size; ++at) {
        for (unsigned c = 0; c < 256; ++c) {
          std::string text = plain;
          text[at] = static_cast<char>(c);
          const bool expected = byteNeedsCare(static_cast<unsigned char>(c), json);
          ASSERT_EQ(needsCare(text, json), expected)
              << json << " " << size << " " << at << " " << c;
          ASSERT_EQ(needsCareByWords(text, json), expected)
              << json << " " << size << " " << at << " " << c;
        }
      }
    }
  }
}

// Only the text's own bytes count, not those beside it in memory.
TEST(TextCare, BytesBesideTheTextDoNotCount) {
  const std::string line = "\"plain text of a line, thirty-one\"";
  for (std::size_t size = 0; size + 2 <= line.size(); ++size) {
    const std::string_view inner(line.data() + 1, size);
    const bool comma = inner.find(',') != std::string_view::npos;
    EXPECT_FALSE(needsCare(inner, true)) << size;
    EXPECT_EQ(needsCare(inner, false), comma) << size;
  }
}

}  // namespace
}  // namespace tfo
