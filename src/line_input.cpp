// SPDX-License-Identifier: Apache-2.0
// Reading input a line at a time, from a descriptor through one buffer or
// from a text in memory.
#include "line_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "output.h"

namespace tfo {

#if defined(__SSE2__)
// The first line end among the window's bytes, sixteen at a time. It may read
// up to fifteen bytes past the window: the buffer has that room, zeroed.
const char* lineEndIn(const char* start, std::size_t window) {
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
const char* lineEndIn(const char* start, std::size_t window) {
  return static_cast<const char*>(std::memchr(start, '\n', window));
}
#endif

namespace {

ssize_t readDescriptor(void* from, char* into, std::size_t room) {
  for (;;) {
    const ssize_t got = ::read(*static_cast<int*>(from), into, room);
    if (got >= 0 || errno != EINTR) return got;
  }
}

}  // namespace

void LineReader::fromDescriptor(int fd) {
  fromSource(readDescriptor, &fd_);
  fd_ = fd;
}

void LineReader::fromSource(ReadBytes read, void* from) {
  fd_ = -1;
  read_ = read;
  from_ = from;
  error_ = 0;
  if (buffer_ == nullptr) buffer_.reset(new char[inputBlock + inputSlack]);
  data_ = buffer_.get();
  begin_ = end_ = 0;
  ended_ = false;
}

void LineReader::fromMemory(std::string_view text) {
  read_ = nullptr;
  error_ = 0;
  data_ = text.data();
  begin_ = 0;
  end_ = text.size();
  ended_ = true;
}

bool LineReader::next(std::string_view* line) {
  for (;;) {
    const std::size_t available = end_ - begin_;
    const std::size_t window = std::min(available, maxRead);
    const char* start = data_ + begin_;
    const void* lineEnd = window == 0              ? nullptr
                          : data_ == buffer_.get() ? lineEndIn(start, window)
                                                   : std::memchr(start, '\n', window);
    std::size_t length;
    if (lineEnd != nullptr) {
      length = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - start) + 1;
    } else if (available >= maxRead || ended_) {
      length = window;
    } else {
      refill();
      continue;
    }
    if (length == 0) return false;
    *line = {start, length};
    begin_ += length;
    return true;
  }
}

bool LineReader::anyLeft() const {
  if (begin_ < end_) return true;
  if (ended_ || fd_ < 0) return false;
  struct stat file {};
  if (::fstat(fd_, &file) != 0 || !S_ISREG(file.st_mode)) return false;
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  return at >= 0 && at < file.st_size;
}

void LineReader::refill() {
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // Whatever was printed so far (the prompt) shows before the tool waits.
  if (output_ != nullptr) output_->flush();
  const ssize_t got = read_(from_, buffer_.get() + end_, inputBlock - end_);
  if (got > 0) {
    end_ += static_cast<std::size_t>(got);
    std::memset(buffer_.get() + end_, 0, inputSlack);  // what the search for a line end may read
    return;
  }
  ended_ = true;
  // No descriptor at all (a closed standard input) is no input at all; any
  // other failure is an error, a descriptor open for writing only among them.
  if (got >= 0) return;
  const int error = errno;
  if (!(error == EBADF && fd_ >= 0 && ::fcntl(fd_, F_GETFD) == -1)) error_ = error;
}

}  // namespace tfo
