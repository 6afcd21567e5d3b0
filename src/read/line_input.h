// SPDX-License-Identifier: Apache-2.0
// Reading input as the console does: a line at a time, up to and including
// its line end, and at most 254 characters in one read.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tfo {

class Output;

// One read takes at most this many characters of a line, its line end included.
inline constexpr std::size_t maxRead = 254;

// The first line end among the window's bytes, or null; sixteen at a time
// where the processor can, reading up to fifteen bytes past the window, so
// the bytes there must be readable (the reader's own buffer has the room).
#if defined(__SSE2__)
inline const char* lineEndIn(const char* start, std::size_t window) {
  const __m128i newline = _mm_set1_epi8('\n');
  for (std::size_t at = 0; at < window; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + at));
    unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline)));
    if (window - at < 16) found &= (1u << (window - at)) - 1;
    if (found != 0) return start + at + std::countr_zero(found);
  }
  return nullptr;
}
#else
inline const char* lineEndIn(const char* start, std::size_t window) {
  return static_cast<const char*>(std::memchr(start, '\n', window));
}
#endif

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
  // Lines in memory, each without its line end, read in place by
  // nextOfLines() in the pieces that next() reads of a text of them, each
  // followed by its line end; next() has nothing to read.
  void fromLines(std::span<const std::string_view> lines);
  // The next line, valid until the next call, or its first `most` bytes
  // (at most a block); false once input has ended or can no longer be read.
  // Inlined where the run reads its lines.
  bool next(std::string_view* line, std::size_t most = maxRead) {
    for (;;) {
      const std::size_t available = end_ - begin_;
      const std::size_t window = std::min(available, most);
      const char* start = data_ + begin_;
      // A console line's end found sixteen bytes at a time; a record's (a
      // longer window) by the C library, which takes more at once.
      const void* lineEnd = window == 0 ? nullptr
                            : data_ == buffer_.get() && most <= maxRead
                                ? lineEndIn(start, window)
                                : std::memchr(start, '\n', window);
      std::size_t length;
      if (lineEnd != nullptr) {
        length = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - start) + 1;
        endsLine_ = true;
      } else if (available > most || ended_) {
        length = window;
        endsLine_ = available <= most || start[most] == '\n';
      } else if (available == most && start[most - 1] != '\r') {
        length = window;
        endsLine_ = false;
      } else {  // a cut piece ending in CR: the next byte says whether it ends the line
        refill();
        continue;
      }
      if (length == 0) return false;
      *line = {start, length};
      begin_ += length;
      return true;
    }
  }
  // The next piece of the lines, as next() would read it but that a piece
  // that ends its line is handed out without its LF ("\n" alone where no
  // byte is left of the line); lastOfLine says whether it ends its line.
  // false after the last line.
  bool nextOfLines(std::string_view* piece, bool* lastOfLine);
  // Once next() is false: the errno of the read that failed, or 0 when input
  // simply ended (a closed descriptor counts as ended).
  int error() const { return error_; }
  // Whether the latest line or piece ends its line: with its LF, before the
  // LF (a piece cut there), or at the end of input.
  bool endsLine() const { return endsLine_; }
  // Whether input is known to be left after the latest line: bytes read but
  // not yet handed out, the rest of a regular file, or what has arrived in a
  // pipe or at a terminal. (What they would give later is not known without
  // waiting for it, and is not waited for.)
  bool anyLeft() const;
  // Whether the next read of up to `most` bytes leaves the lines handed out
  // before it where they are: no refill of the buffer moves them.
  // Whether the bytes after each line handed out may be read up to sixteen
  // past what was read, where they are NUL: lines read into the buffer.
  bool linesHaveRoom() const { return data_ == buffer_.get(); }
  // The bytes read but not yet handed out; pass() hands out the first
  // `size` of them at once, as a piece that ends its line.
  std::string_view ahead() const { return {data_ + begin_, end_ - begin_}; }
  void pass(std::size_t size) {
    begin_ += size;
    endsLine_ = true;
  }
  bool keepsLines(std::size_t most) const {
    return data_ != buffer_.get() || ended_ || end_ - begin_ > most;
  }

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
  bool endsLine_ = false;
  std::span<const std::string_view> lines_;  // from fromLines(): the line read, and where
  std::size_t lineAt_ = 0;
  std::size_t pieceAt_ = 0;
  // A megabyte, allocated at the first read: texts in memory need none.
  std::unique_ptr<char[]> buffer_;
};

inline constexpr std::size_t inputBlock = 1 << 20;
// What some editors start a file with: UTF-8's byte order mark.
inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::size_t inputSlack = 16;  // zeroed bytes after what was read

}  // namespace tfo
