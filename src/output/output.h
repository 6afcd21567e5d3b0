// SPDX-License-Identifier: Apache-2.0
// The output layer: the writer that collects output into large blocks, and
// a run's output: where standard output and standard error go, the routing
// of messages, flushing and write failures.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace tfo {

// Exit statuses, numbered as sysexits.h numbers them.
inline constexpr int failedGateStatus = 1;        // with --fail-on, a line of a listed kind
inline constexpr int usageStatus = 64;            // a bad option or option value
inline constexpr int refusedLineStatus = 65;      // with --strict, a line was refused
inline constexpr int unopenedFileStatus = 66;     // an input file could not be opened
inline constexpr int internalFailureStatus = 70;  // an internal consistency check failed
inline constexpr int outputFailureStatus = 74;    // reading or writing failed

// The texts of a line (its echo, its verdict, a message) are short: they
// are copied in moves of fixed sizes, overlapping at the end, instead of a
// call to memcpy with its dispatch on the size (bench shortCopies). The
// compiler may still make the loop for a longer text a call to memcpy; kept
// a loop by force, it measured slower.
inline constexpr std::size_t shortCopy = 256;
[[gnu::always_inline]] inline void copyShort(char* to, const char* from, std::size_t size) {
  if (size >= 16) {
    for (std::size_t at = 0; at + 16 < size; at += 16) std::memcpy(to + at, from + at, 16);
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else if (size >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else {
    for (std::size_t at = 0; at < size; ++at) to[at] = from[at];
  }
}

// Collects output and hands it on in large blocks, to a descriptor or to memory.
class Writer {
 public:
  // Called with the context and the errno of a write that failed.
  using FailureHandler = void (*)(void* context, int error);

  // Blocks of the given size: large ones for the output of a long run.
  void toDescriptor(int fd, FailureHandler onFailure, void* context, std::size_t blockSize);
  void toMemory(std::string* memory);
  // Runs several times for every line.
  [[gnu::always_inline]] void put(std::string_view text) {
    if (text.size() <= shortCopy && capacity_ - used_ >= shortCopy) {
      copyShort(buffer_.get() + used_, text.data(), text.size());
      used_ += text.size();
      return;
    }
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
  // Room for at least size bytes (at most smallestBlock) at the end of what is
  // collected, to be written in place; commit() takes the end of what was.
  [[gnu::always_inline]] char* reserve(std::size_t size) {
    if (capacity_ - used_ < size) flush();
    return buffer_.get() + used_;
  }
  [[gnu::always_inline]] void commit(const char* end) {
    used_ = static_cast<std::size_t>(end - buffer_.get());
  }
  void flush();
  // Another writer whose collected text is handed on before each block of
  // this one: messages before the output that blocks, so that none is lost
  // when the output's reader goes away.
  void flushFirst(Writer* other) { first_ = other; }

 private:
  void emit(std::string_view text);
  void allocate(std::size_t capacity);

  int fd_ = -1;
  std::string* memory_ = nullptr;
  FailureHandler onFailure_ = nullptr;
  void* context_ = nullptr;
  Writer* first_ = nullptr;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
  std::unique_ptr<char[]> buffer_;  // allocated once, untouched until written
};

// The block sizes: a megabyte for standard output, where a long run's output
// goes (a sixteenth as many writes as 64 KiB blocks, and as many fewer waits
// on a full pipe), 64 KiB for messages and for memory.
inline constexpr std::size_t outputBlock = 1 << 20;
inline constexpr std::size_t messageBlock = 1 << 16;
// What reserve() can always hand out, whatever a writer writes to.
inline constexpr std::size_t smallestBlock = messageBlock;

// Where one run writes: its standard output, and its standard error for
// messages, each a descriptor or a string. Owned by whoever starts the run.
class Output {
 public:
  Output() = default;
  Output(const Output&) = delete;  // messages_ points into the object
  Output& operator=(const Output&) = delete;

  // The process's standard streams, deciding once how messages reach
  // standard error. programName begins the run's own messages; a failed
  // write of standard output goes to onOutputFailure with this output.
  void toStandardStreams(std::string_view programName, Writer::FailureHandler onOutputFailure);
  // The two strings; when they are one string, in the order it was written.
  void toMemory(std::string* out, std::string* err);

  [[gnu::always_inline]] void write(std::string_view text) { out_.put(text); }
  // A text whose length is known when compiled (the prompt, the separator):
  // one copy of that length, which the compiler makes in moves, not a call.
  [[gnu::always_inline]] void writeFixed(std::string_view text) {
    char* const at = out_.reserve(text.size());
    std::memcpy(at, text.data(), text.size());
    out_.commit(at + text.size());
  }
  // Standard output written in place: room for size bytes, then the end of
  // what was written there.
  [[gnu::always_inline]] char* reserve(std::size_t size) { return out_.reserve(size); }
  [[gnu::always_inline]] void commit(const char* end) { out_.commit(end); }

  // One message on standard error, kept in order with standard output.
  void message(std::string_view text) {
    messages_->put(text);
    if (messagesAtOnce_) messages_->flush();
  }
  // The same of a message in two parts, or four, put one after another.
  [[gnu::always_inline]] void message(std::string_view first, std::string_view second) {
    messages_->put(first);
    messages_->put(second);
    if (messagesAtOnce_) messages_->flush();
  }
  [[gnu::always_inline]] void message(std::string_view first, std::string_view second,
                                      std::string_view third, std::string_view fourth) {
    messages_->put(first);
    messages_->put(second);
    messages_->put(third);
    messages_->put(fourth);
    if (messagesAtOnce_) messages_->flush();
  }
  // One message of the program about its arguments, files or streams: the
  // name, ": ", the parts, and a line end, as one message.
  void problem(std::initializer_list<std::string_view> parts);

  // Hands on everything written so far; runs before every blocking read.
  void flush();
  // What a failed write of standard output leaves to say: the messages made
  // so far, and the failure itself unless the reader went away (EPIPE).
  void reportOutputFailure(int error);

  std::string_view programName() const { return programName_; }
  // Whether a write to standard error has failed.
  bool errorFailed() const { return errorFailed_; }

 private:
  static void errorWriteFailed(void* output, int error);

  Writer out_;
  Writer err_;
  // Where messages go: out itself when both streams lead to the same place,
  // so that one buffer keeps them in the order they happened.
  Writer* messages_ = &err_;
  bool messagesAtOnce_ = false;  // standard error is a terminal, or memory
  bool errorFailed_ = false;
  std::string_view programName_ = "tfo";
};

// What write(output) writes to an output in memory, both streams in one
// text in the order written: for the library's calls that give a text.
template <class Write>
std::string writtenText(Write write) {
  std::string text;
  Output output;
  output.toMemory(&text, &text);
  write(output);
  output.flush();
  return text;
}

}  // namespace tfo
