// SPDX-License-Identifier: Apache-2.0
// The output layer: writing blocks to descriptors or memory, the routing of
// messages, and what happens when standard output cannot be written.
#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace tfo {

void Writer::allocate(std::size_t capacity) {
  if (capacity_ != capacity) buffer_.reset(new char[capacity]);
  capacity_ = capacity;
  used_ = 0;
}

void Writer::toDescriptor(int fd, FailureHandler onFailure, std::size_t blockSize) {
  fd_ = fd;
  memory_ = nullptr;
  onFailure_ = onFailure;
  allocate(blockSize);
}

void Writer::toMemory(std::string* memory) {
  fd_ = -1;
  memory_ = memory;
  allocate(messageBlock);
}

void Writer::flush() {
  if (used_ == 0) return;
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
      if (onFailure_ != nullptr) onFailure_(written < 0 ? errno : EIO);
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string_view programName = "tfo";

namespace {

bool errorFailed = false;

void standardOutputFailed(int error);
void standardErrorFailed(int) { errorFailed = true; }

// The process's own streams, ready before anything is written.
struct StandardOutput : Output {
  StandardOutput() {
    out.toDescriptor(STDOUT_FILENO, standardOutputFailed, outputBlock);
    err.toDescriptor(STDERR_FILENO, standardErrorFailed, messageBlock);
  }
};
StandardOutput standardOutput;

void standardOutputFailed(int error) {
  // Messages already made still reach standard error. A reader that went away
  // ends the run quietly; anything else is reported.
  if (standardOutput.messages != &standardOutput.out) standardOutput.err.flush();
  if (error != EPIPE) {
    char line[256];
    const int length = std::snprintf(line, sizeof line, "tfo: cannot write standard output: %s\n",
                                     std::strerror(error));
    if (length > 0) {
      const auto size = std::min(static_cast<std::size_t>(length), sizeof line - 1);
      [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, line, size);
    }
  }
  std::_Exit(outputFailureStatus);
}

// A pipe on standard output as large as a block, where the kernel allows
// it, so that a block is written without waiting for the reader.
void widenPipe(int fd, const struct stat& target) {
#ifdef F_SETPIPE_SZ
  if (S_ISFIFO(target.st_mode) && ::fcntl(fd, F_GETPIPE_SZ) < static_cast<int>(outputBlock))
    ::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(outputBlock));
#else
  static_cast<void>(fd);
  static_cast<void>(target);
#endif
}

}  // namespace

Output* activeOutput = &standardOutput;

void useStandardOutput() {
  struct stat out {};
  struct stat err {};
  const bool outKnown = ::fstat(STDOUT_FILENO, &out) == 0;
  if (outKnown) widenPipe(STDOUT_FILENO, out);
  const bool together = outKnown && ::fstat(STDERR_FILENO, &err) == 0 && out.st_dev == err.st_dev &&
                        out.st_ino == err.st_ino;
  standardOutput.messages = together ? &standardOutput.out : &standardOutput.err;
  standardOutput.messagesAtOnce = ::isatty(STDERR_FILENO) != 0;
  activeOutput = &standardOutput;
}

bool errorOutputFailed() { return errorFailed; }

void writeProblem(std::initializer_list<std::string_view> parts) {
  char line[4352];  // a path of PATH_MAX bytes and its reason
  std::size_t size = 0;
  auto add = [&](std::string_view part) {
    const std::size_t room = sizeof line - 1 - size;
    part = part.substr(0, room);
    std::copy(part.begin(), part.end(), line + size);
    size += part.size();
  };
  add(programName);
  add(": ");
  for (std::string_view part : parts) add(part);
  line[size++] = '\n';
  writeErr({line, size});
}

void flushOutput() {
  activeOutput->out.flush();
  activeOutput->err.flush();
}

void failInternally(std::string_view message) {
  writeErr(message);
  flushOutput();
  std::exit(internalFailureStatus);
}

OutputToMemory::OutputToMemory(std::string* out, std::string* err)
    : output_(std::make_unique<Output>()), previous_(activeOutput) {
  output_->out.toMemory(out);
  output_->err.toMemory(err);
  output_->messagesAtOnce = true;  // so err is always up to date
  // One string for both: messages go through the output's buffer, in order.
  if (out == err) output_->messages = &output_->out;
  activeOutput = output_.get();
}

OutputToMemory::~OutputToMemory() {
  flushOutput();
  activeOutput = previous_;
}

}  // namespace tfo
