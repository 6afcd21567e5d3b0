// SPDX-License-Identifier: Apache-2.0
// Reading input a line at a time, from a descriptor through one buffer or
// from a text in memory.
#include "read/line_input.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "output/output.h"

namespace tfo {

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
  lines_ = {};
  if (buffer_ == nullptr) buffer_.reset(new char[inputBlock + inputSlack]);
  data_ = buffer_.get();
  begin_ = end_ = 0;
  ended_ = false;
}

void LineReader::fromMemory(std::string_view text) {
  read_ = nullptr;
  error_ = 0;
  lines_ = {};
  data_ = text.data();
  begin_ = 0;
  end_ = text.size();
  ended_ = true;
}

void LineReader::fromLines(std::span<const std::string_view> lines) {
  fromMemory({});
  lines_ = lines;
  lineAt_ = pieceAt_ = 0;
}

bool LineReader::nextOfLines(std::string_view* piece, bool* lastOfLine) {
  if (lineAt_ == lines_.size()) return false;
  const std::string_view rest = lines_[lineAt_].substr(pieceAt_);
  // A piece of maxRead bytes ends its line when its line end comes next.
  endsLine_ = rest.size() <= maxRead;
  *lastOfLine = rest.size() < maxRead;
  if (!*lastOfLine) {
    *piece = rest.substr(0, maxRead);
    pieceAt_ += maxRead;
    return true;
  }
  *piece = rest.empty() ? std::string_view("\n") : rest;
  ++lineAt_;
  pieceAt_ = 0;
  return true;
}

bool LineReader::anyLeft() const {
  if (begin_ < end_ || lineAt_ < lines_.size()) return true;
  if (ended_ || fd_ < 0) return false;
  struct stat file {};
  if (::fstat(fd_, &file) != 0) return false;
  if (S_ISREG(file.st_mode)) {
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    return at >= 0 && at < file.st_size;
  }
  // A pipe, a socket or a terminal: what has arrived and waits to be read.
  int waiting = 0;
  return ::ioctl(fd_, FIONREAD, &waiting) == 0 && waiting > 0;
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
