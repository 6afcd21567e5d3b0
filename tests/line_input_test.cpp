// SPDX-License-Identifier: Apache-2.0
// The line reader: the same lines, pieces of at most 254 bytes up to and
// including a line end, however the bytes arrive and wherever the line ends
// fall in the buffer; from memory as from a source.
#include "read/line_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace tfo {
namespace {

// What each read of the console gives, worked out plainly.
std::vector<std::string> expectedLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::size_t length =
        std::min(end == std::string::npos ? text.size() - at : end - at + 1, maxRead);
    lines.push_back(text.substr(at, length));
    at += length;
  }
  return lines;
}

// Hands out the text in pieces of the sizes given, in turn.
struct Pieces {
  const std::string* text;
  std::vector<std::size_t> sizes;
  std::size_t at = 0, turn = 0;
};

ssize_t givePiece(void* from, char* into, std::size_t room) {
  Pieces& p = *static_cast<Pieces*>(from);
  const std::size_t size =
      std::min({p.sizes[p.turn++ % p.sizes.size()], room, p.text->size() - p.at});
  std::memcpy(into, p.text->data() + p.at, size);
  p.at += size;
  return static_cast<ssize_t>(size);
}

std::vector<std::string> readAll(LineReader* reader) {
  std::vector<std::string> lines;
  std::string_view line;
  while (reader->next(&line)) lines.emplace_back(line);
  return lines;
}

// Lines of every length around the 16-byte steps and the 254-byte reads,
// and some without a line end at the very end; NULs and high bytes inside.
std::string generatedText(unsigned seed) {
  std::mt19937 random(seed);
  std::string text;
  const std::size_t lengths[] = {0, 1, 14, 15, 16, 17, 31, 32, 33, 252, 253, 254, 255, 300, 600};
  for (int i = 0; i < 400; ++i) {
    const std::size_t length = lengths[random() % std::size(lengths)];
    for (std::size_t j = 0; j < length; ++j) {
      const unsigned pick = random() % 20;
      text += pick == 0 ? '\0' : pick == 1 ? '\xff' : static_cast<char>('a' + pick);
    }
    text += '\n';
  }
  text += "no line end";
  return text;
}

TEST(LineReader, SameLinesHoweverTheBytesArrive) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const std::string text = generatedText(seed);
    const std::vector<std::string> expected = expectedLines(text);
    LineReader memory;
    memory.fromMemory(text);
    EXPECT_EQ(readAll(&memory), expected);
    for (const std::vector<std::size_t>& sizes :
         std::vector<std::vector<std::size_t>>{{1}, {3, 16, 17}, {255}, {4096}, {1 << 20}}) {
      Pieces pieces{&text, sizes};
      LineReader reader;
      reader.fromSource(givePiece, &pieces);
      EXPECT_EQ(readAll(&reader), expected) << "pieces of " << sizes[0];
      EXPECT_EQ(reader.error(), 0);
    }
  }
}

}  // namespace
}  // namespace tfo
