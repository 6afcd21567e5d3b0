// SPDX-License-Identifier: Apache-2.0
// The output layer: writing blocks to descriptors or memory, the routing of
// messages, and the words for a standard output that cannot be written.
#include "output/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace tfo {

void Writer::allocate(std::size_t capacity) {
  if (capacity_ != capacity) buffer_.reset(new char[capacity]);
  capacity_ = capacity;
  used_ = 0;
}

void Writer::toDescriptor(int fd, FailureHandler onFailure, void* context, std::size_t blockSize) {
  fd_ = fd;
  memory_ = nullptr;
  onFailure_ = onFailure;
  context_ = context;
  allocate(blockSize);
}

void Writer::toMemory(std::string* memory) {
  fd_ = -1;
  memory_ = memory;
  allocate(messageBlock);
}

void Writer::flush() {
  if (used_ == 0) return;
  if (first_ != nullptr) first_->flush();
  const std::size_t size = used_;
  used_ = 0;
  emit({buffer_.get(), size});
}

void Writer::emit(std::string_view text) {
  if (memory_ != nullptr) {
    memory_->append(text);
    return;
  }
  while (!text.empty()) {
    const ssize_t written = ::write(fd_, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (onFailure_ != nullptr) onFailure_(context_, written < 0 ? errno : EIO);
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

namespace {

// A pipe on standard output widened to 256 KiB, where the kernel allows it,
// so that a block is written with few waits for the reader: half the time of
// the default 64 KiB on the million-line script. No more, since the pages of
// a pipe count against its user's budget, which many runs at once share.
constexpr int pipeSize = 256 * 1024;

void widenPipe(int fd, const struct stat& target) {
#ifdef F_SETPIPE_SZ
  if (S_ISFIFO(target.st_mode) && ::fcntl(fd, F_GETPIPE_SZ) < pipeSize)
    ::fcntl(fd, F_SETPIPE_SZ, pipeSize);
#else
  static_cast<void>(fd);
  static_cast<void>(target);
#endif
}

}  // namespace

void Output::errorWriteFailed(void* output, int) {
  static_cast<Output*>(output)->errorFailed_ = true;
}

void Output::toStandardStreams(std::string_view programName,
                               Writer::FailureHandler onOutputFailure) {
  programName_ = programName;
  out_.toDescriptor(STDOUT_FILENO, onOutputFailure, this, outputBlock);
  err_.toDescriptor(STDERR_FILENO, errorWriteFailed, this, messageBlock);
  struct stat out {};
  struct stat err {};
  const bool outKnown = ::fstat(STDOUT_FILENO, &out) == 0;
  if (outKnown) widenPipe(STDOUT_FILENO, out);
  const bool together = outKnown && ::fstat(STDERR_FILENO, &err) == 0 && out.st_dev == err.st_dev &&
                        out.st_ino == err.st_ino;
  messages_ = together ? &out_ : &err_;
  out_.flushFirst(together ? nullptr : &err_);
  messagesAtOnce_ = ::isatty(STDERR_FILENO) != 0;
}

void Output::toMemory(std::string* out, std::string* err) {
  out_.toMemory(out);
  err_.toMemory(err);
  messagesAtOnce_ = true;  // so err is always up to date
  // One string for both: messages go through the output's buffer, in order.
  messages_ = out == err ? &out_ : &err_;
}

void Output::problem(std::initializer_list<std::string_view> parts) {
  char line[4352];  // a path of PATH_MAX bytes and its reason
  std::size_t size = 0;
  auto add = [&](std::string_view part) {
    const std::size_t room = sizeof line - 1 - size;
    part = part.substr(0, room);
    std::copy(part.begin(), part.end(), line + size);
    size += part.size();
  };
  add(programName_);
  add(": ");
  for (std::string_view part : parts) add(part);
  line[size++] = '\n';
  message({line, size});
}

void Output::flush() {
  out_.flush();
  err_.flush();
}

void Output::reportOutputFailure(int error) {
  // Messages already made still reach standard error.
  if (messages_ != &out_) err_.flush();
  if (error == EPIPE) return;
  char line[256];
  const std::string_view name = programName_.substr(0, 64);
  const int length =
      std::snprintf(line, sizeof line, "%.*s: cannot write standard output: %s\n",
                    static_cast<int>(name.size()), name.data(), std::strerror(error));
  if (length > 0) {
    const auto size = std::min(static_cast<std::size_t>(length), sizeof line - 1);
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, line, size);
  }
}

}  // namespace tfo
