// SPDX-License-Identifier: Apache-2.0
// Moving from one input file to the next, and reporting those that fail.
#include "input_sources.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "output.h"

namespace tfo {

namespace {

// Lines come from one reader that is pointed at each source in turn: next() takes lines until the
// reader stops, closes the source and has openNext() choose another. A source that fails is
// reported and remembered in a flag, and the run goes on.
constexpr std::string_view standardInputFile = "-";
// files_ is only a view, so the default list needs storage that outlives start().
constexpr std::string_view standardInputNames[] = {standardInputFile};

}  // namespace

void InputSources::start(std::span<const std::string_view> files) {
  files_ = files.empty() ? std::span<const std::string_view>(standardInputNames) : files;
  nextFile_ = 0;
  active_ = memory_ = false;
  lineNumber_ = 0;
  unopened_ = readFailed_ = false;
}

void InputSources::standardInputFrom(ReadBytes read, void* from) {
  editor_ = read;
  editorState_ = from;
}

void InputSources::fromMemory(std::string_view text) {
  start({});
  reader_.fromMemory(text);
  // Marks the file list as used up, so that standard input is not opened once the text has ended.
  nextFile_ = files_.size();
  active_ = memory_ = true;
  name_ = standardInputName;
}

bool InputSources::next(std::string_view* line) {
  for (;;) {
    if (!active_ && !openNext()) return false;
    if (reader_.next(line)) {
      ++lineNumber_;
      return true;
    }
    // The reader stops both at the end and on a failure; only a nonzero error tells them apart.
    if (const int error = reader_.error(); error != 0) {
      readFailed_ = true;
      const std::string_view what = fd_ == STDIN_FILENO ? "standard input" : name_;
      output_->problem({"cannot read ", what, ": ", std::strerror(error)});
    }
    closeCurrent();
  }
}

bool InputSources::openNext() {
  while (nextFile_ < files_.size()) {
    const std::string_view file = files_[nextFile_++];
    lineNumber_ = 0;
    if (file == standardInputFile) {
      fd_ = STDIN_FILENO;
      name_ = standardInputName;
      // A line editor, once set, replaces the descriptor for every "-"; start() does not clear it.
      if (editor_ != nullptr) {
        reader_.fromSource(editor_, editorState_);
      } else {
        reader_.fromDescriptor(fd_);
      }
      active_ = true;
      return true;
    }
    // The names come from the command line, so each is a C string.
    fd_ = ::open(file.data(), O_RDONLY | O_CLOEXEC);
    name_ = file;
    if (fd_ < 0) {
      unopened_ = true;
      output_->problem({file, ": ", std::strerror(errno)});
      continue;
    }
    reader_.fromDescriptor(fd_);
    active_ = true;
    return true;
  }
  return false;
}

void InputSources::closeCurrent() {
  // Standard input stays open, and the comparison also passes over the -1 that stands for no
  // descriptor.
  if (!memory_ && fd_ > STDIN_FILENO) ::close(fd_);
  fd_ = -1;
  active_ = false;
}

}  // namespace tfo
