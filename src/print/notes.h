// SPDX-License-Identifier: Apache-2.0
// The notes after a refusal in batch and record modes: the word refused and
// what its place accepts, a likely keyword for a misspelt one; and the words
// for a side's accepted numbers. Written into a fixed buffer: nothing is
// allocated for a line.
#pragma once

#include <cstddef>
#include <string_view>

#include "read/reader.h"
#include "tfo/tfo.h"

namespace tfo {

// A short text built in place, cut at its capacity.
class NoteText {
 public:
  NoteText& add(std::string_view text);
  NoteText& add(long number);
  // The text quoted, each control character as '?'.
  NoteText& quoted(std::string_view text);
  std::string_view view() const { return {text_, size_}; }
  bool empty() const { return size_ == 0; }

 private:
  char text_[480];
  std::size_t size_ = 0;
};

// The numbers a type accepts, as ranges: "0-5, 8-10" ("0-5 and 8-10" with
// and); "any up to 15" for GSM.
void addNumberRanges(CodecType type, NoteText* note, bool withAnd = false);

// The note for a refused line: its scanned items and the pair as far as its
// sides were settled. Empty for a refusal that needs none.
void refusalNote(const ScannedLine& line, const TfoConfig& pair, NoteText* note);

}  // namespace tfo
