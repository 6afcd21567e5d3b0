// SPDX-License-Identifier: Apache-2.0
// The notes after a refusal, one way of saying it for each kind of refusal.
#include "print/notes.h"

#include <algorithm>
#include <charconv>

#include "decide/names.h"
#include "output/shown_text.h"
#include "read/explicit_config.h"
#include "read/keywords.h"
#include "read/mode_sets.h"
#include "read/presets.h"
#include "read/sides.h"

namespace tfo {

// Copies only what still fits: text past the end of text_ is cut off silently, so size_ never
// exceeds the buffer. A caller that needs the whole text has to compare sizes afterwards, as
// makeChosen() does.
NoteText& NoteText::add(std::string_view text) {
  const std::size_t room = sizeof text_ - size_;
  size_ += text.copy(text_ + size_, std::min(room, text.size()));
  return *this;
}

// The 24 bytes hold any 64-bit long, at most 20 characters with its sign, so to_chars cannot run
// out of room and its error code is not looked at.
NoteText& NoteText::add(long number) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  return add({digits, static_cast<std::size_t>(end - digits)});
}

// Shows at most 64 bytes of the word, each control byte as "?". A word of 65 bytes gives its first
// 64 and then "...", so the quoted form is never longer than 69 bytes.
NoteText& NoteText::quoted(std::string_view text) {
  add("\"");
  for (const char c : text.substr(0, 64))
    add(isControlByte(c) ? std::string_view("?") : std::string_view(&c, 1));
  if (text.size() > 64) add("...");
  return add("\"");
}

// Folds runs of consecutive numbers: 1, 2, 3, 7 come out as "1-3, 7", or as "1-3 and 7" with
// withAnd. Folding looks only at neighbours, so a run is found only where its numbers stand in
// ascending order.
void addNumberRanges(CodecType type, NoteText* note, bool withAnd) {
  SideConfig row;
  // The number -1 serves as a probe: a type with a row even for it is taken to accept any number
  // up to 15. The row itself is not used.
  if (presetRow(type, -1, &row)) {
    note->add("any up to 15");
    return;
  }
  const PreferredNumbers accepted = preferredNumbers(type);
  for (int i = 0; i < accepted.count;) {
    int last = i;
    // The bound is tested first, so that the last number is not compared with one past the count.
    while (last + 1 < accepted.count && accepted.numbers[last + 1] == accepted.numbers[last] + 1)
      ++last;
    // The " and " goes before the run that reaches the end of the list, which may be a single
    // number or a range.
    if (i > 0) note->add(withAnd && last + 1 == accepted.count ? " and " : ", ");
    note->add(accepted.numbers[i]);
    if (last > i) note->add("-").add(accepted.numbers[last]);
    i = last + 1;
  }
}

namespace {

constexpr std::string_view formats =
    "a pair is TYPE NUMBER TYPE NUMBER, TYPE NUMBER TYPE ACS SCS MACS OM, or TYPE ACS SCS MACS OM "
    "TYPE ACS SCS MACS OM";
constexpr std::string_view setWords =
    " is no set: eight characters, x for a mode and - for none, highest mode first, "
    "at least one x";

std::string_view sideWord(Side side) { return side == Side::local ? "local" : "distant"; }

void typeNote(std::string_view word, Column column, NoteText* note) {
  note->quoted(word).add(column == Column::a ? " is no codec type" : " is no codec type here");
  // A near keyword ends the note with a question; the list of types is given only when no keyword
  // is close enough.
  if (const std::string_view nearest = nearestKeyword(word, column); !nearest.empty()) {
    note->add("; did you mean ").add(nearest).add("?");
    return;
  }
  note->add(column == Column::a ? ": " : "; explicit sets are taken by ");
  // A flag rather than an index decides on the comma, since for column b the types that column
  // does not take are skipped, perhaps the first one too.
  bool first = true;
  for (const CodecType type : codecTypes) {
    CodecType explicitType;
    if (column == Column::b && !lookupKeyword(codecKeyword(type), Column::b, &explicitType))
      continue;
    note->add(first ? "" : ", ").add(codecKeyword(type));
    first = false;
  }
}

// The notes that say what a type accepts.
void preferredOnlyNote(CodecType type, NoteText* note) {
  note->add(codecKeyword(type)).add(" is given by a preferred number only (");
  addNumberRanges(type, note, true);
  note->add(")");
}
void numbersNote(CodecType type, NoteText* note) {
  note->add(codecKeyword(type));
  SideConfig row;
  // Asked before addNumberRanges(), whose "any up to 15" would not read well after "takes the
  // numbers".
  if (presetRow(type, -1, &row)) {  // a GSM type: any number, negative ones too
    note->add(" takes any number up to 15");
    return;
  }
  note->add(" takes the numbers ");
  addNumberRanges(type, note, true);
}
void macsNote(CodecType type, NoteText* note) {
  note->add(codecKeyword(type)).add(" takes a MACS of 1 to ").add(largestMacs(type));
}
constexpr std::string_view hrTopModes = "HR_AMR has no 12.2 or 10.2";

// The note of a refused side: the refusal as a local one, and the side.
void sideNote(Refusal local, Side side, const SideItems& items, const ScanItem* item,
              const TfoConfig& pair, NoteText* note) {
  // Only the cases past the type check use this; the two type refusals go by the keyword as
  // written.
  const CodecType type = side == Side::local ? pair.l_Type : pair.d_Type;
  const std::string_view keyword = item[items.keyword].text;
  // From here on the items are the side's ACS, SCS, MACS and OM, at 0 to 3.
  const ScanItem* sets = &item[items.first];
  switch (local) {
    case Refusal::unknownLocalType: typeNote(keyword, Column::a, note); return;
    case Refusal::localTypeNotAllowed: {
      CodecType known;
      // Two reasons share this refusal: a word that is no type at all, and a real type that cannot
      // be given by explicit sets. Looking it up in column a tells them apart.
      if (!lookupKeyword(keyword, Column::a, &known)) {
        typeNote(keyword, Column::b, note);
        return;
      }
      preferredOnlyNote(known, note);
      return;
    }
    case Refusal::localPreferredNotAllowed: numbersNote(type, note); return;
    case Refusal::localAcsLength: note->quoted(sets[0].text).add(setWords); return;
    case Refusal::localScsLength: note->quoted(sets[1].text).add(setWords); return;
    case Refusal::localMacsOver4:
    case Refusal::localMacsRange: macsNote(type, note); return;
    case Refusal::localOmValue:
      note->quoted(std::string_view(sets[3].text.data(), 1)).add(" is no OM: y or n");
      return;
    case Refusal::localAcsNotWithinScs: {
      // The modes in ACS but not in SCS: bits 0111 against 0011 leave 0100. The AND also clears
      // the bits that ~ sets outside the ACS.
      const auto outside =
          static_cast<ModeSet>(modeSetOfText(sets[0].text) & ~modeSetOfText(sets[1].text));
      note->add("the ").add(sideWord(side)).add(" ACS holds ");
      note->add(modeNames(outside, false, " and ")).add(", which its SCS does not");
      return;
    }
    case Refusal::localAcsOverMacs:
      note->add("the ")
          .add(sideWord(side))
          .add(" ACS holds ")
          .add(nModes(modeSetOfText(sets[0].text)));
      note->add(" modes, more than its MACS of ").add(static_cast<long>(sets[2].number));
      return;
    case Refusal::localHrTopModes: note->add(hrTopModes); return;
    default: return;
  }
}

// Which of the chosen notes a refused line has: of a type, or of the word
// it misspelt for a type; none for a note that quotes more of the line.
struct NoteChoice {
  // The type counts only for preferredOnly, numbers and macs, the word only for noType and
  // noTypeHere. The word is a view of the refused line's text and owns nothing.
  ChosenNotes::Kind kind;
  CodecType type;
  std::string_view word;
};
// Follows the cases of refusalNote() and sideNote(), so a change to which note a refusal gets must
// be made in both places.
NoteChoice noteChoice(const ScannedLine& line, const TfoConfig& pair) {
  using Kind = ChosenNotes::Kind;
  if (line.refusal == Refusal::notSupported) return {Kind::formats, {}, {}};
  const RefusedPlace place = refusedPlace(line);
  if (place.items == nullptr) return {Kind::none, {}, {}};
  const CodecType type = place.side == Side::local ? pair.l_Type : pair.d_Type;
  const std::string_view keyword = line.items[place.items->keyword].text;
  switch (place.asLocal) {
    case Refusal::unknownLocalType: return {Kind::noType, {}, keyword};
    case Refusal::localTypeNotAllowed: {
      CodecType known;
      if (!lookupKeyword(keyword, Column::a, &known)) return {Kind::noTypeHere, {}, keyword};
      return {Kind::preferredOnly, known, {}};
    }
    case Refusal::localPreferredNotAllowed: return {Kind::numbers, type, {}};
    case Refusal::localMacsOver4:
    case Refusal::localMacsRange: return {Kind::macs, type, {}};
    case Refusal::localHrTopModes: return {Kind::hrTopModes, {}, {}};
    default: return {Kind::none, {}, {}};
  }
}

// The line of a note as the console says it ("note: ...\n"), the note as
// refusalNote() makes it; false for a note too long to be said whole.
bool makeChosen(const NoteChoice& choice, NoteText* line) {
  using Kind = ChosenNotes::Kind;
  NoteText text;
  switch (choice.kind) {
    case Kind::formats: text.add(formats); break;
    case Kind::preferredOnly: preferredOnlyNote(choice.type, &text); break;
    case Kind::numbers: numbersNote(choice.type, &text); break;
    case Kind::macs: macsNote(choice.type, &text); break;
    case Kind::hrTopModes: text.add(hrTopModes); break;
    case Kind::noType: typeNote(choice.word, Column::a, &text); break;
    case Kind::noTypeHere: typeNote(choice.word, Column::b, &text); break;
    case Kind::none: break;
  }
  line->add("note: ").add(text.view()).add("\n");
  // The 7 is the six bytes of "note: " and the line end. A note of 40 bytes must give a line of
  // 47; if either buffer filled up, the sum falls short.
  return line->view().size() == text.view().size() + 7;
}

ChosenNotes::Note noteOfLine(std::string_view line) {
  return {line, line.substr(6, line.size() - 7)};  // without "note: " and its line end
}

}  // namespace

// The views returned point into this object's own storage. A misspelt word's note holds until its
// slot is used again; the others stay where they were put. An empty note is returned when none is
// chosen or it does not fit.
ChosenNotes::Note ChosenNotes::choose(const ScannedLine& refused, const TfoConfig& pair) {
  const NoteChoice choice = noteChoice(refused, pair);
  if (choice.kind == Kind::none) return {};
  if (choice.kind == Kind::noType || choice.kind == Kind::noTypeHere) {
    // A misspelt type: the note of a word kept, or made anew in the oldest's place.
    for (const Misspelt& kept : misspelt_) {
      // The kind is compared too, since the same word gets different notes in the two columns.
      if (kept.kind == choice.kind &&
          std::string_view(kept.word.data(), kept.wordSize) == choice.word)
        return noteOfLine({kept.line.data(), kept.lineSize});
    }
    NoteText line;
    Misspelt& made = misspelt_[nextMisspelt_];
    // Checked before the slot is touched, so a failure leaves the older note in place. A word cut
    // to fit could later match a different word.
    if (choice.word.size() > made.word.size() || !makeChosen(choice, &line)) return {};
    nextMisspelt_ = (nextMisspelt_ + 1) % misspelt_.size();
    made.lineSize = line.view().copy(made.line.data(), made.line.size());
    made.wordSize = choice.word.copy(made.word.data(), made.word.size());
    made.kind = choice.kind;
    return noteOfLine({made.line.data(), made.lineSize});
  }
  const auto type = static_cast<std::size_t>(choice.type);
  // One row of typeSlots entries for each kind: with 10 slots, kind 2 and type 3 would give entry
  // 23. Kinds without a type use the row's first entry.
  Made& made =
      made_[static_cast<std::size_t>(choice.kind) * typeSlots + (type < typeSlots ? type : 0)];
  // A made line has at least the 7 bytes around its note, so size 0 can only mean not made yet.
  if (made.size == 0) {
    // Made the first time it is needed, kept in the run's room for them.
    NoteText line;
    // On failure the entry keeps size 0 and is tried again next time. Since used_ never passes the
    // room's size, the subtraction cannot wrap.
    if (!makeChosen(choice, &line) || line.view().size() > room_.size() - used_) return {};
    made = {used_, line.view().copy(room_.data() + used_, line.view().size())};
    used_ += made.size;
  }
  return noteOfLine({room_.data() + made.at, made.size});
}

// Writes the note afresh into the caller's buffer, keeping nothing, and covers the refusals that
// quote the sets, for which choose() gives an empty note. The buffer is left as it was when the
// refusal has no place on a side.
void refusalNote(const ScannedLine& line, const TfoConfig& pair, NoteText* note) {
  if (line.refusal == Refusal::notSupported) {
    note->add(formats);
    return;
  }
  const RefusedPlace place = refusedPlace(line);
  if (place.items != nullptr)
    sideNote(place.asLocal, place.side, *place.items, line.items, pair, note);
}

}  // namespace tfo
