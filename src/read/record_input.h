// SPDX-License-Identifier: Apache-2.0
// Records read back as input: CSV with a header row (RFC 4180) or JSON Lines,
// in the field names of tfo's own records. Each record is read as fields:
// every side field must be one item of a console line, and the pair is the
// line's items made from them, never a line read again. Pure: the text of a
// record in, the items of its pair or the field at fault out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "read/csv_fields.h"
#include "read/reader.h"
#include "tfo/tfo.h"

namespace tfo {

// The longest record read: a longer one is refused whole and skipped.
inline constexpr std::size_t maxRecordSize = std::size_t{1} << 20;
// The pieces a record is read in: a record of up to this many bytes is
// read where it lies, in one piece.
inline constexpr std::size_t recordPiece = std::size_t{64} << 10;
// What an over-long record's input field holds of it: its first bytes.
inline constexpr std::size_t longRecordShown = 4096;

class RecordInput {
 public:
  explicit RecordInput(RecordFormat format) : json_(format == RecordFormat::json) {}

  // A new file begins: with CSV, its first row is its header.
  void newFile() {
    headerRead_ = false;
    headerFault_ = false;
    anyRecord_ = false;
  }
  // A record begins: its pieces are then given to ends() in turn.
  void startRecord() { csvState_ = CsvState::fieldStart; }
  // Whether the piece (a line, or a part of one) ends the record: it ends a
  // line, and no quoted CSV field is left open. Linear in the pieces.
  bool ends(std::string_view piece);
  // Whether the record read so far is inside a quoted field.
  bool insideQuotes() const { return csvState_ == CsvState::quoted; }
  // The size of the CSV row that starts the bytes ahead (of which
  // `readable` may be read), its line end included, and its LFs; 0 where
  // its end is not found there in one pass, for ends() to find it. Its
  // marks are kept for readAhead() to split it by.
  std::size_t rowAhead(std::string_view ahead, std::size_t readable, long* lineEnds);

  // What a record's text gives: the items of a pair (in *scanned), a line to
  // read as the console reads one (line(): a record with no side field but
  // its input, as a refused line's record has), the CSV header (read here),
  // nothing (a blank line), or a fault (fault() says which field).
  enum class Outcome : std::uint8_t { pair, line, header, blank, fault };
  // With room, the text is followed in memory by a control character (its
  // line end, or a NUL) and sixteen more bytes that may be read.
  Outcome read(std::string_view text, ScannedLine* scanned, bool room = false);
  // The same for the CSV row rowAhead() found last, split by its marks.
  Outcome readAhead(std::string_view row, ScannedLine* scanned, bool room) {
    rowMarked_ = true;
    const Outcome outcome = read(row, scanned, room);
    rowMarked_ = false;
    return outcome;
  }
  // A JSON record read where the bytes ahead start with it, its end found
  // by its reading, not searched for first: the size of its line (its LF
  // included), with *outcome what read() would give; or 0, where only
  // read() can tell (a record that is not as tfo writes them, or not whole
  // among the bytes), which then reads it. The bytes are followed in memory
  // by sixteen that may be read.
  std::size_t readAtHand(std::string_view bytes, ScannedLine* scanned, Outcome* outcome);
  // The faults of a record that is not read: longer than maxRecordSize, or
  // cut off by the end of its file inside a quoted field.
  Outcome tooLong();
  Outcome unclosed();
  // Whether the file's header row has been read, and any record after it.
  bool headerOnly() const { return !json_ && headerRead_ && !headerFault_ && !anyRecord_; }

  // The pair's line (its items joined by blanks) and its items in it; or
  // the record's input, for Outcome::line.
  std::string_view line() const { return line_; }
  std::string_view label() const { return label_; }  // the record's label, if any
  // What is at fault, in words: its subject (a field, "the record", "the
  // header row"), the value at fault where it is shown (quoted), and what is
  // wrong with it; valid until the next record.
  struct Fault {
    std::string_view subject;
    std::string_view value;
    bool quoted = false;
    std::string_view why;
  };
  const Fault& fault() const { return fault_; }

 private:
  // The fields read: the sides' six each, and the label.
  enum Field : std::uint8_t {
    lType,
    lNumber,
    lAcs,
    lScs,
    lMacs,
    lOm,
    dType,
    dNumber,
    dAcs,
    dScs,
    dMacs,
    dOm,
    labelField,
    inputField,
    none
  };
  static constexpr std::size_t fieldCount = 14;
  // Where a CSV record stands after the bytes seen so far.
  enum class CsvState : std::uint8_t { fieldStart, unquoted, quoted, quoteInQuoted };

  void skipped();
  void startReading(std::string_view text, const char* readableEnd);
  Outcome readFields(ScannedLine* scanned);
  std::size_t readJsonAtHand(std::string_view bytes);
  bool readCsv(std::string_view text, bool header);
  bool readCsvHeader(std::string_view text);
  bool readCsvQuickly(std::string_view text, std::size_t* column, std::size_t* at);
  template <bool mayBeQuoted>
  bool setCsvField(std::string_view text, std::size_t column, Field field);
  bool readJson(std::string_view text);
  // How the quick reading of a record's pairs ended.
  enum class Quick : std::uint8_t { ended, stopped, fault };
  // Where it stopped: at a key (the one foreseen), or after a value.
  struct QuickStop {
    std::size_t at = 0, foreseen = 0;
    bool afterValue = false;
  };
  template <std::size_t written>
  Quick readWrittenPair(std::string_view text, const char* p, QuickStop* stop);
  [[gnu::noinline]] Quick readWrittenPairs(std::string_view text, const char* p, QuickStop* stop);
  [[gnu::cold, gnu::noinline]] Quick stopQuickly(QuickStop* stop, std::ptrdiff_t at,
                                                 std::size_t foreseen, std::uint32_t namesSeen,
                                                 bool afterValue);
  bool readJsonKey(std::size_t name, std::string_view key, Field* field);
  void setText(Field field, std::string_view value);
  bool setValue(Field field, std::string_view value, bool fromJsonNumber, bool plain = true);
  bool tailSeen(const char* p, const char* end);
  void rememberTail(std::string_view text);
  bool makePair(ScannedLine* scanned);
  template <const std::uint8_t* fields, std::size_t count>
  bool makeLine(ScannedLine* scanned, bool localBySets);
  bool readInput();
  bool fail(std::string_view why, Field field);
  bool failWith(Field field, std::string_view value, std::string_view why);
  bool failAs(std::string_view subject, std::string_view value, std::string_view why,
              bool quoted = false);

  bool json_;
  bool csvWide_ = csv_rows::wide();  // rows found in the way for AVX2
  bool headerRead_ = false;
  bool headerFault_ = false;  // the header was refused: so is every row under it
  bool anyRecord_ = false;
  bool inputGiven_ = false;  // the input field, empty or not
  CsvState csvState_ = CsvState::fieldStart;
  std::vector<Field> columns_;  // the field of each CSV column
  // The columns read, in order, and their fields.
  struct ReadColumn {
    std::size_t column;
    Field field;
  };
  std::array<ReadColumn, fieldCount> readColumns_{};
  std::size_t readColumnCount_ = 0;
  bool writtenHeader_ = false;  // those of tfo's own header, in its columns
  CsvRow row_;                  // the marks of the row found by rowAhead()
  bool rowMarked_ = false;      // the row read is that one
  std::vector<std::string> headerNames_;
  // Each field's value: a view of the record's text, or of its own storage
  // where it had to be unescaped (or a JSON number written as the console
  // reads one). Valid until the next record.
  std::array<std::string_view, fieldCount> values_;
  std::array<std::string, fieldCount> unescaped_;
  std::array<bool, fieldCount> given_{};  // a value, not null or empty
  std::uint32_t namesSeen_ = 0;           // the known keys named in a JSON record
  std::uint32_t counted_ = 0;             // the fields that are JSON counts of up to nine digits
  // The side fields read as one item of up to fifteen bytes, with the
  // record's room after them (JSON strings checked as they were read).
  std::uint32_t items_ = 0;
  std::array<std::int32_t, fieldCount> numbers_{};
  std::vector<std::string_view> otherKeys_;  // the record's other keys, as written
  Fault fault_;
  std::string lineBuffer_, scratch_;  // the pair's line, with room to copy in words
  std::string_view line_;
  // The record's text, and how far bytes from it may be read.
  const char *textBegin_ = nullptr, *readableEnd_ = nullptr;
  std::string roomy_;  // a JSON record read with room, where it has none
  // The tails of JSON records read before (their pairs after the sides'),
  // by a hash of their bytes: one seen again is not read again. Made at the
  // first one kept.
  struct SeenTail {
    static constexpr std::size_t room = 480;
    std::array<char, room> bytes;
    std::uint16_t size = 0, labelAt = 0, labelSize = 0;
  };
  static constexpr std::size_t seenTailCount = 1024;  // as the hash gives
  std::unique_ptr<std::array<SeenTail, seenTailCount>> seenTails_;
  const char* tailAt_ = nullptr;  // where the latest record's tail starts
  // Reading the bytes at hand, where the record's end is not yet known: it
  // is found where its tail starts (lineEnd_ then), or after its last pair.
  bool atHand_ = false;
  const char* lineEnd_ = nullptr;
  std::string_view label_, keyName_;
};

}  // namespace tfo
