// SPDX-License-Identifier: Apache-2.0
// The console as a library: a whole run of the tfo program on text in
// memory, or the same run taken a few lines at a time, with the program's
// options; the formats of its records, and the matrix as the program prints
// it. Needs C++17, as tfo/tfo.h, which it includes; nothing here prints or
// ends the program, and any call may run on many threads at once.
#pragma once

#include "tfo/tfo.h"

#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) >= 201703L

namespace tfo {

// What a run writes on standard output: the console's text, or a record for
// each pair or refused line (CSV with a header row, or JSON Lines).
enum class RecordFormat : std::uint8_t { text, csv, json };

// Appends the text as a JSON string, as the records write one: quoted,
// made valid UTF-8 (a byte that is none becomes U+FFFD), and escaped.
void appendJsonString(std::string* out, std::string_view text);
// Appends the text as a record's field holds it once read: made valid UTF-8
// as above, not quoted or escaped.
void appendRecordText(std::string* out, std::string_view text);

// What the tfo program prints for --matrix LOCAL DISTANT, in the format given.
[[nodiscard]] std::string matrixText(CodecType local, CodecType distant, RecordFormat format);

// How a console run reads and writes, as the tfo program's options ask; the
// defaults are the console as it has always been.
struct ConsoleOptions {
  bool explain = false;  // each verdict followed by how it came about (tfo-explain)
  // No banner, help text or prompts; messages as FILE:LINE: message, without
  // bells, and a warning for words after a line's format.
  bool batch = false;
  RecordFormat format = RecordFormat::text;  // csv and json imply batch
  bool warnExtra = false;                    // the warnings of batch mode in the console too
  bool strict = false;                       // a refused line makes the exit status 65
  // Instead of each pair's table, the changes that give it a better verdict
  // (implies batch), at most suggestLimit a pair.
  bool suggest = false;
  SearchSides suggestSides = SearchSides::both;
  std::size_t suggestLimit = 5;
  // The exit status is 1 when a line of these kinds was seen, for CI gates:
  // bit k for VerdictKind k, failOnRefused for a refused line, failOnIgnored
  // for a pair with words after it that were ignored (a # label is none).
  std::uint8_t failOn = 0;
  bool summary = false;  // one line of counts on standard error at the end
  // What the input is: lines (text), or the CSV or JSON records of tfo's
  // own fields, each decided as the line it describes.
  RecordFormat inputFormat = RecordFormat::text;
  // Instead of tables, which items of the decision the input reached (every
  // verdict, refusal, rule and test outcome, ...), reported at the end
  // (implies batch).
  bool coverage = false;
  // The name that messages give a text in memory (runConsoleOnText,
  // SteppedRun), as tfo --batch FILE names the file; it must outlive the run.
  std::string_view inputName = "<stdin>";
};
inline constexpr std::uint8_t failOnRefused = 1u << verdictKindCount;
inline constexpr std::uint8_t failOnIgnored = 1u << (verdictKindCount + 1);

// Runs the whole console on the input text, as the tfo program runs it on
// its standard input with these options, and appends what it writes to
// standard output and to standard error to the two strings (one string for
// both gets them in the order they were written). Returns the exit status
// the program would end with. Safe to run from many threads at once, each
// with its own strings.
int runConsoleOnText(std::string_view input, std::string* out, std::string* err,
                     const ConsoleOptions& options = {});

// The fields of a line's record, in the order tfo --format=json and
// --format=csv write them; trace, last, only tfo-explain writes.
enum class RecordField : std::uint8_t {
  source,
  line,
  input,
  accepted,
  message,
  ignored,
  localType,
  localNumber,
  localAcs,
  localScs,
  localMacs,
  localOm,
  distantType,
  distantNumber,
  distantAcs,
  distantScs,
  distantMacs,
  distantOm,
  verdict,
  kind,
  text,
  iAcs,
  oAcs,
  cScs,
  refusal,
  verdictLine,
  column,
  label,
  note,
  trace
};
inline constexpr int recordFieldCount = static_cast<int>(RecordField::trace) + 1;

// A field's name as the records write it ("l_type", "verdict_line"), the
// one spelling that the writers, the readers of records, the Python module
// and the page use; an empty view for a value outside the enumeration. The
// view points to a constant ending in a NUL.
constexpr std::string_view recordFieldName(RecordField field) {
  constexpr std::string_view names[recordFieldCount] = {
      "source",  "line",         "input",   "accepted", "message", "ignored",  "l_type", "l_number",
      "l_acs",   "l_scs",        "l_macs",  "l_om",     "d_type",  "d_number", "d_acs",  "d_scs",
      "d_macs",  "d_om",         "verdict", "kind",     "text",    "iACS",     "oACS",   "cSCS",
      "refusal", "verdict_line", "column",  "label",    "note",    "trace",
  };
  const auto index = static_cast<std::size_t>(field);
  return index < static_cast<std::size_t>(recordFieldCount) ? names[index] : std::string_view();
}

// The field of a side's record: its type, number, ACS, SCS, MACS or OM (0
// to 5, in that order) of the side.
inline constexpr int sideFieldCount = 6;
constexpr RecordField sideField(Side which, int item) {
  const int first =
      static_cast<int>(which == Side::local ? RecordField::localType : RecordField::distantType);
  return static_cast<RecordField>(first + item);
}

// The fields of a suggestion's record (tfo --suggest with a record format)
// that a line's record has not: after its source, line, input, accepted,
// message, verdict and kind, these in this order, then its note (why there
// is nothing to suggest) and refusal, and tfo-explain's trace last.
enum class SuggestionField : std::uint8_t {
  rank,
  suggestion,  // the console line of the changed pair
  changes,
  sidesChanged,
  changed,
  suggestedVerdict,
  suggestedKind,
  searched,
  better,
};
inline constexpr int suggestionFieldCount = static_cast<int>(SuggestionField::better) + 1;

// A suggestion's field's name as the records write it ("sides_changed"), as
// recordFieldName gives a line's.
constexpr std::string_view suggestionFieldName(SuggestionField field) {
  constexpr std::string_view names[suggestionFieldCount] = {
      "rank",           "suggestion", "changes", "sides_changed", "changed", "suggested_verdict",
      "suggested_kind", "searched",   "better",
  };
  const auto index = static_cast<std::size_t>(field);
  return index < static_cast<std::size_t>(suggestionFieldCount) ? names[index] : std::string_view();
}

// One record of a decided or refused line, as tfo --format=json writes it,
// in typed fields: the console makes it once, and every writer of records
// (CSV, JSON, suggestions, a RecordSink) reads it. Its views and pointer are
// valid during the call that hands it over.
struct RunRecord {
  std::string_view source;   // the file name, "<stdin>" for the run's text
  long line;                 // its line number within the source, from 1
  long column;               // the byte of that line where the piece read starts, from 1
  std::string_view input;    // the line (or piece) as read, without its line end
  Refusal refusal;           // why it was refused; Refusal::none for a decided pair
  std::string_view ignored;  // words after its format (empty when they are a label)
  std::string_view label;    // those words after their '#', when they start with one
  // For a refused line, what the refused place accepts; for a record's pair
  // that no console line gives (an explicit local side beside an AMR-WB
  // distant side by its number), that no line gives it.
  std::string_view note;
  // For a decided pair: the pair with its computed sets, and how the line
  // gave its sides; null for a refused line.
  const TfoConfig* pair;
  std::array<SideForm, 2> forms;
  Verdict verdict;    // for a decided pair
  bool computedSets;  // the record gives iACS, oACS and cSCS (not for GSM and mixed pairs)
  // How the verdict came about, for tfo-explain's records; empty otherwise
  // (always empty for a RecordSink).
  std::string_view trace;
};

// What takes the records of runConsoleRecords, one call a record, in order.
class RecordSink {
 public:
  virtual void take(const RunRecord& record) = 0;

 protected:
  ~RecordSink() = default;
};

// Runs the console on the input text as runConsoleOnText does with JSON
// records, handing each record to the sink instead of writing it (the
// options' format, explain, suggest and coverage are not used); the run's
// messages are appended to err, or not even made when err is null. Returns
// the exit status the program would end with.
int runConsoleRecords(std::string_view input, RecordSink* sink, std::string* err,
                      const ConsoleOptions& options = {});

// A script given as its lines, each without its line end (read as a text
// of them, each followed by one, is read), and the part of it from line
// `begin` up to `end` (from 0) that a run reads.
struct ScriptPart {
  const std::string_view* lines;
  std::size_t count;
  std::size_t begin, end;
};

// What a run over a part of a script came to: the exit status the program
// would end with on that part alone, and whether "e" (or an internal
// failure) ended the run there, so that the script's lines after it are not
// read.
struct PartEnd {
  int status;
  bool stopped;
};

// Runs the console on the part of the script as runConsoleRecords does on
// the whole, reading its lines where they are and making no messages: each
// record is the one a run over the whole script gives for that line (its
// line number, its pieces, a comment that goes on from the lines before the
// part). So parts run on many threads at once, in turn up to the first that
// stopped, give the whole script's records. Its start is found from the
// lines before the part, which it is given; a caller that holds only its
// part (and wants the text a run writes) runs it as a SteppedRun from the
// RunStart that the part before gives.
PartEnd runConsoleRecords(const ScriptPart& part, RecordSink* sink,
                          const ConsoleOptions& options = {});

// One line a stepped run read (a piece of a longer line: 254 bytes at
// most), and what it was.
struct LineSummary {
  std::string_view line;  // in the run's input, its line end included
  long number;            // its line number in the script, from 1
  LineKind kind;
  VerdictKind verdict;  // for an accepted pair
  bool warned;          // words after its format were ignored, with a warning
};

// Where a stepped run's input lies when a batch run of a script is taken in
// parts, the script cut after line ends and each part run on its own (on
// many threads, say): what the lines before the part leave to it, as the run
// of the part before gives it (SteppedRun::next()). The defaults are the
// start of a script. The parts' outputs, joined in order up to the part an
// "e" ends, are the whole run's, byte for byte; a summary, a coverage
// report and the exit status count each part's lines alone.
struct RunStart {
  long line = 1;              // the line number of the input's first line
  bool echoing = false;       // a comment came before it: each line read is copied out
  bool afterComment = false;  // the latest line with a word before it was a comment
  bool moreFollows = false;   // the script goes on after the input, which "e" leaves unread
};

// A console run over a text in memory, taken a few lines at a time, for a
// caller that shows its progress or may stop it: what runConsoleOnText
// gives, both streams in one text in the order they were written, handed
// out in parts, with a summary of each line read. The input must outlive
// the run.
class SteppedRun {
 public:
  explicit SteppedRun(std::string_view input, const ConsoleOptions& options = {},
                      const RunStart& start = {});
  ~SteppedRun();
  SteppedRun(const SteppedRun&) = delete;
  SteppedRun& operator=(const SteppedRun&) = delete;

  // Reads and answers lines, one at a time whatever each is (a pair, a
  // refusal, a comment, a command, a blank), until `lines` lines have been
  // read since the last clear() or the run has ended; false once it has
  // ended. So a part's output and memory stay bounded on any input.
  bool step(std::size_t lines);
  // What the run wrote, and the lines it read, since the last clear().
  [[nodiscard]] std::string_view output() const;
  [[nodiscard]] const std::vector<LineSummary>& lines() const;
  void clear();
  // The bytes of input read so far.
  [[nodiscard]] std::size_t consumed() const;
  [[nodiscard]] bool ended() const;
  // Once ended: the exit status the program would end with.
  [[nodiscard]] int status() const;
  // Once ended: whether an "e" line (or an internal failure) ended it, so
  // that a script's parts after it are not read; and where the part of the
  // script after the input starts (moreFollows left false).
  [[nodiscard]] bool exited() const;
  [[nodiscard]] RunStart next() const;

 private:
  struct State;
  std::string_view input_;
  std::unique_ptr<State> state_;
};

}  // namespace tfo

#endif  // C++17
