// SPDX-License-Identifier: Apache-2.0
// The input of a run: the files named on the command line in turn ("-" for
// standard input), or standard input alone, a line at a time, with the name
// and line number of each line and the files that could not be read.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "line_input.h"

namespace tfo {

inline constexpr std::string_view standardInputName = "<stdin>";

class InputSources {
 public:
  // Where the files that fail are reported, and what is flushed before
  // each blocking read.
  explicit InputSources(Output* output) : output_(output) { reader_.flushBeforeReading(output); }
  // The files in turn; none means standard input. Each file is opened when
  // the one before it has ended.
  void start(std::span<const std::string_view> files);
  // Standard input read through another source of bytes (a line editor).
  void standardInputFrom(ReadBytes read, void* from);
  // One text in memory, named as standard input.
  void fromMemory(std::string_view text);

  // The next line, valid until the next call; false when every source has
  // ended. A file that cannot be opened or read is reported on standard
  // error where it comes, and the next one is read.
  bool next(std::string_view* line);
  std::string_view name() const { return name_; }  // of the latest line
  long lineNumber() const { return lineNumber_; }  // counted per file, from 1
  bool anyFileUnopened() const { return unopened_; }
  bool anyReadFailed() const { return readFailed_; }

 private:
  bool openNext();
  void closeCurrent();

  Output* output_;
  LineReader reader_;
  std::span<const std::string_view> files_;
  std::size_t nextFile_ = 0;
  bool active_ = false;
  bool memory_ = false;
  int fd_ = -1;
  ReadBytes editor_ = nullptr;
  void* editorState_ = nullptr;
  std::string_view name_ = standardInputName;
  long lineNumber_ = 0;
  bool unopened_ = false;
  bool readFailed_ = false;
};

}  // namespace tfo
