// SPDX-License-Identifier: Apache-2.0
// Reading input as the console does: a line at a time, up to and including
// its line end, and at most 254 characters in one read.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string_view>

namespace tfo {

class Output;

// One read takes at most this many characters of a line, its line end included.
inline constexpr std::size_t maxRead = 254;

// The first line end among the window's bytes, or null; sixteen at a time
// where the processor can, reading up to fifteen bytes past the window, so
// the bytes there must be readable (the reader's own buffer has the room).
const char* lineEndIn(const char* start, std::size_t window);

// Where a reader's bytes come from when its buffer runs dry: fills up to room
// bytes and returns how many, 0 at the end, or -1 with errno set.
using ReadBytes = ssize_t (*)(void* from, char* into, std::size_t room);

// Hands out the lines of a descriptor, of another source of bytes, or of a
// text in memory.
class LineReader {
 public:
  // What is written there so far is handed on before each blocking read,
  // so that a prompt shows before the tool waits.
  void flushBeforeReading(Output* output) { output_ = output; }
  void fromDescriptor(int fd);
  void fromSource(ReadBytes read, void* from);
  void fromMemory(std::string_view text);
  // The next line, valid until the next call; false once input has ended or
  // can no longer be read.
  bool next(std::string_view* line);
  // Once next() is false: the errno of the read that failed, or 0 when input
  // simply ended (a closed descriptor counts as ended).
  int error() const { return error_; }
  // Whether input is known to be left after the latest line: bytes read but
  // not yet handed out, or the rest of a regular file. (What a pipe or a
  // terminal would give later is not known without waiting for it.)
  bool anyLeft() const;

 private:
  void refill();

  Output* output_ = nullptr;
  ReadBytes read_ = nullptr;
  void* from_ = nullptr;
  int fd_ = -1;
  int error_ = 0;
  const char* data_ = nullptr;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  // A megabyte, allocated at the first read: texts in memory need none.
  std::unique_ptr<char[]> buffer_;
};

inline constexpr std::size_t inputBlock = 1 << 20;
inline constexpr std::size_t inputSlack = 16;  // zeroed bytes after what was read

}  // namespace tfo
