// SPDX-License-Identifier: Apache-2.0
// The console: one run of it as an object that owns its settings, its input
// and the state it carries from line to line, writing to an output it is
// handed; the prompt and the reading of lines until a pair is accepted, the
// printing of a decision, and the run loop in its modes (the interactive
// console, batch, CSV and JSON records, suggestions).
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decide/coverage.h"
#include "decide/trace.h"
#include "output/output.h"
#include "print/notes.h"
#include "print/record_pieces.h"
#include "print/records.h"
#include "read/input_sources.h"
#include "read/line_input.h"
#include "read/reader.h"
#include "read/record_input.h"
#include "tfo/tfo.h"

namespace tfo {

// What a run reads, beside the options the library's callers give too.
struct RunSettings {
  ConsoleOptions options;
  std::span<const std::string_view> files;  // read in turn; none: standard input
  std::string_view lines;  // lines given on the command line, read in place of the files
  // Standard input through a line editor instead of its descriptor.
  ReadBytes editor = nullptr;
  void* editorState = nullptr;
};

// What the options come to for a run: worked out here once, for the
// programs, the page and the library alike.
struct RunFlags {
  bool batch;         // no banner, help text or prompts; messages located
  bool records;       // CSV or JSON on standard output, and nothing else
  bool quiet;         // no copies of input lines and no exit acknowledgement
  bool warnExtra;     // a warning for words after a line's format
  bool countIgnored;  // lines with words ignored after their pair counted
};
RunFlags runFlags(const ConsoleOptions& options);

class Console {
 public:
  // A run over the settings' files (or standard input), written to output.
  Console(const RunSettings& settings, Output& output);
  // A run over a text in memory, named as the options say, which may be a
  // part of a longer script.
  Console(const ConsoleOptions& options, std::string_view text, Output& output,
          const RunStart& start = {});
  // A run over lines in memory (each without its line end, read in place),
  // which may be a part of a longer script.
  Console(const ConsoleOptions& options, std::span<const std::string_view> lines, Output& output,
          const RunStart& start = {});
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // The whole run; returns the exit status.
  int run();
  // The same in steps: begin(), then answerNext() until it is false, then
  // end(), which returns the exit status. config and echoInput are the
  // caller's, kept from one call to the next.
  void begin();
  bool answerNext(TfoConfig* config, int* echoInput);
  // The same a line at a time: reads one line and answers it, whatever it
  // was; false once the run ends.
  bool answerLine(TfoConfig* config, int* echoInput);
  int end();
  // Each line read from here on is added to lines, with what it was.
  void summariseLines(std::vector<LineSummary>* lines) { summaries_ = lines; }
  // In a record run, each record goes to the sink instead of the output.
  void sendRecordsTo(RecordSink* sink) { sink_ = sink; }
  // No message is made: for a record run whose messages nobody reads.
  void makeNoMessages() { speaks_ = false; }
  // Whether "e" or an internal failure ended the run before its input did.
  bool stopped() const { return ended_ || failed_; }
  // The pairs decided so far whose verdict is of kind k.
  long linesOfKind(int k) const { return kinds_[k]; }
  // The latest line read (a piece of a longer one), valid until the next.
  std::string_view latestLine() const { return line_; }
  // What a part of the script after the input starts with (but its
  // echoing, which is the caller's).
  RunStart next() const { return {input_.nextLineNumber(), false, context_.afterComment, false}; }

  // Reads lines until one gives an accepted pair (1, the record filled) or
  // the run ends with "e" or the end of input (0). Prints the prompt, the
  // copies of input lines once echoInput is set, the help text and the
  // refusals.
  int getInputData(TfoConfig* config, int* echoInput);
  // Decides the pair and prints its verdict; 1 for the AMR-WB classes,
  // else 0. After an internal failure nothing is printed but its message.
  int tfo_decision_main(TfoConfig* config);
  // Prints the table of a decided pair, when it has one; always 0.
  int printData(TfoConfig* config);
  // Prints the help text; always 1.
  int helptext();

  // With coverage: the items the run reached, and whether run() reports them.
  const ItemSet& reached() const { return reached_; }
  void reportCoverage(bool report) { reportCoverage_ = report; }

 private:
  // What reading one line came to: a pair to answer, a line answered, or
  // the end of the run.
  enum class LineRead : std::uint8_t { pair, other, ended };
  LineRead readLine(TfoConfig* config, int* echoInput);
  LineRead settleLine(TfoConfig* config);
  [[gnu::noinline]] LineRead answerOther(TfoConfig* config);
  void answerPair(TfoConfig* config);
  bool nextLine();
  LineRead readRecord(TfoConfig* config);
  bool csvRowAhead(std::string_view* row);
  bool jsonRecordAhead(std::string_view* record, RecordInput::Outcome* outcome);
  void endRecordFile();
  long lineNumber() const;
  long column() const;
  // Inlined where it is called: each caller then makes the quiet decision
  // with one call, which the inliner left to a call of its own (853 against
  // 861 instructions a line).
  [[gnu::always_inline]] inline bool decide(TfoConfig* config, DecisionTrace* trace,
                                            Verdict* verdict, ItemSet* reached = nullptr);
  [[gnu::noinline]] bool writeNotes(const DecisionEnd& end);
  void count(int kind);
  [[gnu::cold, gnu::noinline]] void summariseLine();
  void warnIfLeftUnread();
  void writeSummary();
  void explainPair(TfoConfig* config);
  void recordPair(TfoConfig* config);
  void refuse(Refusal refusal, const TfoConfig& pair);
  // Out of line: the console's own refusal stays inlined where it is made.
  [[gnu::noinline]] void sayRefusal(Refusal refusal, const TfoConfig& pair);
  void warnIfIgnored();
  std::size_t writeLocation(char* text) const;
  std::string_view place();
  void writeLocated(std::string_view message, std::string_view second = {});
  // Out of the way of the run's usual path, which they would slow.
  [[gnu::cold, gnu::noinline]] void coverPair(TfoConfig* config);
  [[gnu::cold, gnu::noinline]] void coverRefusal(Refusal refusal);
  void reachAll(const ItemSet& items);
  RunRecord lineRecord(const TfoConfig* pair, Verdict verdict, std::string_view trace) const;
  void writeLineRecord(const TfoConfig* pair, Verdict verdict, std::string_view trace);
  int exitStatus() const;

  ConsoleOptions options_;
  RunFlags flags_;
  Output& output_;
  InputSources input_;
  RecordInput records_;          // what the input's records are read as, with --input-format
  std::string recordText_;       // the latest record's text
  long recordLine_ = 0;          // the line where it starts
  long headerLine_ = 0;          // the line of the file's CSV header
  bool recordFileOpen_ = false;  // a file of records is being read
  std::string_view line_;        // the latest line read
  std::string_view ignored_;     // its words after its format, for warnings and records
  ScannedLine scanned_;          // what it is
  std::string_view label_;       // its words after the pair that start with '#', without it
  std::string_view note_;        // what a refused word's place accepts
  ChosenNotes notes_;            // the notes that are the same for many lines
  // The latest place said, "FILE:LINE: ", kept from line to line: its line
  // number is counted up in place where the file is the same.
  std::array<char, 4064> place_;
  std::size_t placeSize_ = 0;
  long placeLine_ = -1;
  static constexpr std::size_t noPlace = ~std::size_t{0};
  std::size_t placeSource_ = noPlace;
  LineContext context_;
  bool promptDue_ = true;  // before the next line read: at the start, and after an answer
  bool ended_ = false;     // by "e"
  bool anyRefused_ = false;
  bool leftUnread_ = false;  // "e" ended the run with input left
  // A part of a script: whether it starts it, and whether more follows it.
  bool scriptStart_ = true;
  bool moreFollows_ = false;
  bool failed_ = false;  // an internal consistency failure ended the run
  // The lines read, and the lines of each verdict kind, then the refused ones.
  long lines_ = 0;
  long kinds_[verdictKindCount + 1] = {};
  long comments_ = 0, commands_ = 0, blanks_ = 0, ignoredLines_ = 0;
  // The fixed pieces of line records without a trace.
  std::optional<RecordPieces> pieces_ = flags_.records && !options_.explain
                                            ? std::optional<RecordPieces>(options_.format)
                                            : std::nullopt;
  // With coverage: the items reached, and where each was first.
  ItemSet reached_;
  std::vector<std::string> firstAt_ =
      std::vector<std::string>(options_.coverage ? items::count : 0);
  bool reportCoverage_ = true;
  std::vector<LineSummary>* summaries_ = nullptr;
  RecordSink* sink_ = nullptr;
  bool speaks_ = true;  // messages are made
};

}  // namespace tfo
