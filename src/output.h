// SPDX-License-Identifier: Apache-2.0
// The output layer: the writer that collects output into large blocks, where
// standard output and standard error go, flushing, write failures, and the
// exit of an internal consistency failure.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace tfo {

// Exit statuses, numbered as sysexits.h numbers them.
inline constexpr int usageStatus = 64;            // a bad option or option value
inline constexpr int refusedLineStatus = 65;      // with --strict, a line was refused
inline constexpr int unopenedFileStatus = 66;     // an input file could not be opened
inline constexpr int internalFailureStatus = 70;  // an internal consistency check failed
inline constexpr int outputFailureStatus = 74;    // reading or writing failed

// Collects output and hands it on in large blocks, to a descriptor or to memory.
class Writer {
 public:
  using FailureHandler = void (*)(int error);

  // Blocks of the given size: large ones for the output of a long run.
  void toDescriptor(int fd, FailureHandler onFailure, std::size_t blockSize);
  void toMemory(std::string* memory);
  // Runs several times for every line.
  [[gnu::always_inline]] void put(std::string_view text) {
    while (text.size() > capacity_ - used_) {
      const std::size_t room = capacity_ - used_;
      std::memcpy(buffer_.get() + used_, text.data(), room);
      used_ = capacity_;
      text.remove_prefix(room);
      flush();
    }
    if (text.empty()) return;
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }
  // Room for at least size bytes (at most a block) at the end of what is
  // collected, to be written in place; commit() takes the end of what was.
  [[gnu::always_inline]] char* reserve(std::size_t size) {
    if (capacity_ - used_ < size) flush();
    return buffer_.get() + used_;
  }
  [[gnu::always_inline]] void commit(const char* end) {
    used_ = static_cast<std::size_t>(end - buffer_.get());
  }
  void flush();

 private:
  void emit(std::string_view text);
  void allocate(std::size_t capacity);

  int fd_ = -1;
  std::string* memory_ = nullptr;
  FailureHandler onFailure_ = nullptr;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
  std::unique_ptr<char[]> buffer_;  // allocated once, untouched until written
};

// The block sizes: a megabyte for standard output, where a long run's output
// goes (a sixteenth as many writes as 64 KiB blocks, and as many fewer waits
// on a full pipe), 64 KiB for messages and for memory.
inline constexpr std::size_t outputBlock = 1 << 20;
inline constexpr std::size_t messageBlock = 1 << 16;

// Where a run writes: standard output, and standard error for messages.
struct Output {
  Writer out;
  Writer err;
  // Where messages go: out itself when both streams lead to the same place,
  // so that one buffer keeps them in the order they happened.
  Writer* messages = &err;
  bool messagesAtOnce = false;  // standard error is a terminal, or memory
};

// The output in use: the process's standard streams unless redirected.
extern Output* activeOutput;

// Points the process's output at its standard streams, deciding once how
// messages reach standard error.
void useStandardOutput();

[[gnu::always_inline]] inline void writeOut(std::string_view text) { activeOutput->out.put(text); }
// Standard output written in place: room for size bytes, then the end of
// what was written there.
[[gnu::always_inline]] inline char* reserveOut(std::size_t size) {
  return activeOutput->out.reserve(size);
}
[[gnu::always_inline]] inline void commitOut(const char* end) { activeOutput->out.commit(end); }

// One message on standard error, kept in order with standard output.
inline void writeErr(std::string_view text) {
  activeOutput->messages->put(text);
  if (activeOutput->messagesAtOnce) activeOutput->messages->flush();
}

// The name that the program's own messages begin with: "tfo" by default.
extern std::string_view programName;

// One message of the program about its arguments, files or streams: the
// name, ": ", the parts, and a line end, as one message.
void writeProblem(std::initializer_list<std::string_view> parts);

// Whether a write to standard error has failed during the run.
bool errorOutputFailed();

// Hands on everything written so far; runs before every blocking read.
void flushOutput();

// An internal consistency failure: the message, then the process ends.
[[noreturn]] void failInternally(std::string_view message);

// While it lives, output goes to the two strings instead of the streams;
// when they are one string, in the order it was written.
class OutputToMemory {
 public:
  OutputToMemory(std::string* out, std::string* err);
  ~OutputToMemory();
  OutputToMemory(const OutputToMemory&) = delete;
  OutputToMemory& operator=(const OutputToMemory&) = delete;

 private:
  std::unique_ptr<Output> output_;
  Output* previous_;
};

}  // namespace tfo
