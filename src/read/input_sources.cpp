// SPDX-License-Identifier: Apache-2.0
// Moving from one input file to the next, counting lines as the file has
// them, and reporting those that fail.
#include "read/input_sources.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "output/output.h"
#include "output/shown_text.h"

namespace tfo {

namespace {

constexpr std::string_view standardInputFile = "-";
constexpr std::string_view standardInputNames[] = {standardInputFile};

}  // namespace

void InputSources::setName(std::string_view name) {
  name_ = name;
  shownName_ = shownText(name);
}

void InputSources::start(std::span<const std::string_view> files) {
  // With no files the list is the single name "-", held in a static array so that the span stays
  // valid after this call.
  files_ = files.empty() ? std::span<const std::string_view>(standardInputNames) : files;
  nextFile_ = 0;
  active_ = memory_ = ofLines_ = false;
  lineNumber_ = 0;
  lineEnded_ = true;
  // Moving on to another file leaves both flags as they are, so one failure among several files
  // still shows at the end.
  unopened_ = readFailed_ = false;
}

void InputSources::standardInputFrom(ReadBytes read, void* from) {
  // Taken up when openNext reaches standard input, so it must be set before then; start does not
  // clear it.
  editor_ = read;
  editorState_ = from;
}

void InputSources::fromMemory(std::string_view text, std::string_view name, long line) {
  start({});
  lineNumber_ = line - 1;
  reader_.fromMemory(text);
  // start({}) has listed standard input as the one file; stepping past it (nextFile_ 1 of 1) makes
  // openNext return false once the text is used up.
  nextFile_ = files_.size();
  active_ = memory_ = true;
  setName(name);
}

void InputSources::fromLines(std::span<const std::string_view> lines, long firstLine,
                             std::string_view name) {
  start({});
  reader_.fromLines(lines);
  nextFile_ = files_.size();
  memory_ = ofLines_ = true;
  lineNumber_ = firstLine - 1;
  setName(name);
}

bool InputSources::nextOfLines(std::string_view* line) {
  bool last;
  if (!reader_.nextOfLines(line, &last)) return false;
  notePiece(*line);
  // Set after notePiece so that this value is the one that stands.
  lineEnded_ = last;  // which the piece's last byte does not say
  return true;
}

bool InputSources::nextSource(std::string_view* line) {
  if (ofLines_) return nextOfLines(line);
  for (;;) {
    if (active_) {
      // Reached at a plain end as well as after a failed read, and asked before the source is
      // closed; a failure is reported and the next file still read.
      if (const int error = reader_.error(); error != 0) {
        readFailed_ = true;
        const std::string_view what =
            standardInput_ ? std::string_view("standard input") : std::string_view(shownName_);
        output_->problem({"cannot read ", what, ": ", std::strerror(error)});
      }
      closeCurrent();
    }
    if (!openNext()) return false;
    // A source that gives nothing, such as an empty file, stays active, so the next turn of the
    // loop checks it for an error and closes it.
    if (reader_.next(line)) {
      notePiece(*line);
      return true;
    }
  }
}

bool InputSources::openNext() {
  while (nextFile_ < files_.size()) {
    // Advanced before the open, so a file that cannot be opened is passed over, not tried again.
    const std::string_view file = files_[nextFile_++];
    lineNumber_ = 0;
    lineEnded_ = true;
    standardInput_ = file == standardInputFile;
    if (standardInput_) {
      fd_ = STDIN_FILENO;
      setName(standardInputName);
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
    setName(file);
    if (fd_ < 0) {
      unopened_ = true;
      output_->problem({shownName_, ": ", std::strerror(errno)});
      continue;
    }
    reader_.fromDescriptor(fd_);
    active_ = true;
    return true;
  }
  return false;
}

void InputSources::closeCurrent() {
  // Standard input is left open, as it was not opened here, and memory has no descriptor.
  if (!memory_ && !standardInput_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  active_ = false;
}

}  // namespace tfo
