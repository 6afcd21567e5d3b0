// SPDX-License-Identifier: Apache-2.0
// Reading input as the console does: a line at a time, up to and including
// its line end, and at most 254 characters in one read.
#pragma once

#include <cstddef>
#include <string_view>

namespace tfo {

// One read takes at most this many characters of a line, its line end included.
inline constexpr std::size_t maxRead = 254;

// Hands out the lines of a descriptor or of a text in memory.
class LineReader {
 public:
  void fromDescriptor(int fd);
  void fromMemory(std::string_view text);
  // The next line, valid until the next call; false once input has ended or
  // can no longer be read.
  bool next(std::string_view* line);

 private:
  void refill();

  int fd_ = -1;
  const char* data_ = buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  char buffer_[1 << 16];
};

}  // namespace tfo
