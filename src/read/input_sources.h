// SPDX-License-Identifier: Apache-2.0
// The input of a run: the files named on the command line in turn ("-" for
// standard input), or standard input alone, or lines in memory, a line at a
// time, with the name, line number and column of each piece read and the
// files that could not be read.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "read/line_input.h"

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
  // One text in memory, named as given, its first line numbered `line`
  // (after the first, a byte order mark is not looked for).
  void fromMemory(std::string_view text, std::string_view name = standardInputName, long line = 1);
  // Lines in memory, each without its line end, read in place as a text of
  // them would be, named as given and numbered from firstLine; a piece that
  // ends its line comes without its LF.
  void fromLines(std::span<const std::string_view> lines, long firstLine,
                 std::string_view name = standardInputName);

  // The next piece of a line (a line, or 254 bytes of a longer one), valid
  // until the next call; false when every source has ended. A file that
  // cannot be opened or read is reported on standard error where it comes,
  // and the next one is read.
  bool next(std::string_view* line) {
    if (active_ && reader_.next(line)) [[likely]] {
      notePiece(*line);
      return true;
    }
    return nextSource(line);
  }
  // The next piece of the current source only: false at its end, where the
  // source stays current (its name and place) until next() moves on. Its
  // pieces may be longer (up to `most` bytes), for readers of records.
  bool nextInSource(std::string_view* line, std::size_t most = maxRead) {
    if (!active_ || !reader_.next(line, most)) return false;
    notePiece(*line);
    return true;
  }
  std::string_view name() const { return name_; }  // of the latest piece, as given
  // The same with each control character as '?', for messages.
  std::string_view shownName() const { return shownName_; }
  long lineNumber() const { return lineNumber_; }          // of the file's line, from 1
  long nextLineNumber() const { return lineNumber_ + 1; }  // of the line after it
  long column() const { return column_; }  // the byte where the piece starts, from 1
  bool pieceEndsLine() const { return reader_.endsLine(); }  // see LineReader::endsLine
  // Whether the next piece of up to `most` bytes leaves those before it in
  // place (see LineReader::keepsLines).
  bool keepsPieces(std::size_t most) const { return reader_.keepsLines(most); }
  // Whether the bytes after each piece may be read up to sixteen past what
  // was read, where they are NUL (see LineReader::linesHaveRoom).
  bool piecesHaveRoom() const { return reader_.linesHaveRoom(); }
  bool startsWithByteOrderMark() const { return byteOrderMark_; }  // the file's first piece
  // The bytes of the current source read ahead of the latest piece, where
  // that ended its line: the next pieces, for a reader of records to find
  // one of several lines in at once; passLines() hands out the first `size`
  // of them as `lines` lines (the last ended by its LF), and returns the
  // first one's number.
  std::string_view ahead() const {
    return active_ && lineEnded_ && lineNumber_ != 0 ? reader_.ahead() : std::string_view();
  }
  long passLines(std::size_t size, long lines) {
    reader_.pass(size);
    const long first = lineNumber_ + 1;
    lineNumber_ += lines;
    column_ = 1;
    pieceSize_ = size;
    byteOrderMark_ = false;
    return first;
  }
  // Whether input is left after the latest piece: in its file (as far as
  // known without waiting), and how many more files follow it.
  bool restOfFileLeft() const { return reader_.anyLeft(); }
  std::size_t filesLeft() const { return files_.size() - nextFile_; }
  // How many sources have been opened: which one the latest piece is of.
  std::size_t sourcesOpened() const { return nextFile_; }
  bool anyFileUnopened() const { return unopened_; }
  bool anyReadFailed() const { return readFailed_; }

 private:
  // The latest piece's place: its line and column.
  void notePiece(std::string_view piece) {
    byteOrderMark_ = lineNumber_ == 0 && piece.starts_with(byteOrderMark);
    if (lineEnded_) {
      ++lineNumber_;
      column_ = 1;
    } else {
      column_ += static_cast<long>(pieceSize_);
    }
    pieceSize_ = piece.size();
    lineEnded_ = piece.back() == '\n';
  }
  // The next piece once the current source has ended or none is open:
  // the files that fail are reported, the next opened.
  bool nextSource(std::string_view* line);
  bool nextOfLines(std::string_view* line);
  bool openNext();
  void closeCurrent();
  void setName(std::string_view name);

  Output* output_;
  LineReader reader_;
  std::span<const std::string_view> files_;
  std::size_t nextFile_ = 0;
  bool active_ = false;
  bool memory_ = false;
  bool ofLines_ = false;  // read from fromLines()'s lines, which next() leaves to nextSource()
  bool standardInput_ = false;
  int fd_ = -1;
  ReadBytes editor_ = nullptr;
  void* editorState_ = nullptr;
  std::string_view name_ = standardInputName;
  std::string shownName_{standardInputName};
  long lineNumber_ = 0;
  long column_ = 1;
  std::size_t pieceSize_ = 0;  // of the latest piece
  bool lineEnded_ = true;      // the latest piece ended its line
  bool byteOrderMark_ = false;
  bool unopened_ = false;
  bool readFailed_ = false;
};

}  // namespace tfo
