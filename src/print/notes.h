// SPDX-License-Identifier: Apache-2.0
// The notes after a refusal in batch and record modes: the word refused and
// what its place accepts, a likely keyword for a misspelt one; and the words
// for a side's accepted numbers. Written into a fixed buffer: nothing is
// allocated for a line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// The note of a pair's record that no console line gives (a network's pair,
// or a record of one read back).
inline constexpr std::string_view noLineNote =
    "no console line gives this pair (an explicit local side beside an AMR-WB distant side): it "
    "is decided from its sides' values";

// The numbers a type accepts, as ranges: "0-5, 8-10" ("0-5 and 8-10" with
// and); "any up to 15" for GSM.
void addNumberRanges(CodecType type, NoteText* note, bool withAnd = false);

// The note for a refused line: its scanned items and the pair as far as its
// sides were settled. Empty for a refusal that needs none.
void refusalNote(const ScannedLine& line, const TfoConfig& pair, NoteText* note);

// The notes of a run's refused lines where they are the same for many: what
// a type accepts, the line formats (each made once, the first time a run
// needs it), and the notes of the latest misspelt types' words, kept while
// those words come again. Chosen for a line, not composed; a note chosen is
// valid until the eighth misspelt word after it.
class ChosenNotes {
 public:
  enum class Kind : std::uint8_t {
    formats,
    preferredOnly,
    numbers,
    macs,
    hrTopModes,
    noType,      // a word that is no codec type
    noTypeHere,  // a word that is no codec type of an explicit side
    none
  };
  // The note of a refused line as refusalNote() makes it, and its line as
  // the console says it ("note: ...\n"); both empty where it must be composed.
  struct Note {
    std::string_view line, note;
  };
  Note choose(const ScannedLine& refused, const TfoConfig& pair);

 private:
  static constexpr std::size_t typeSlots = codecTypeCount;
  // Each note's line in a room of the run's, made once: nothing is allocated.
  struct Made {
    std::size_t at = 0, size = 0;
  };
  std::array<Made, 5 * typeSlots> made_{};
  std::array<char, 4096> room_;  // more than the lines of every type's notes
  std::size_t used_ = 0;
  // The latest misspelt words and their notes' lines, the oldest replaced
  // first: a few words taken in turn are each looked up once.
  struct Misspelt {
    Kind kind = Kind::none;
    std::size_t wordSize = 0, lineSize = 0;
    std::array<char, 256> word;
    std::array<char, 480> line;
  };
  std::array<Misspelt, 8> misspelt_;
  std::size_t nextMisspelt_ = 0;
};

}  // namespace tfo
