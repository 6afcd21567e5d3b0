// SPDX-License-Identifier: Apache-2.0
// The console run: prompt, read, echo, decide, print, until "e" or the end
// of input; in batch and record modes the same run with less around it.
#include "console/console.h"

#include <algorithm>
#include <charconv>

#include "decide/oacs.h"
#include "decide/pair_classes.h"
#include "decide/tfo_decision.h"
#include "decide/trace.h"
#include "print/coverage_report.h"
#include "print/notes.h"
#include "print/records.h"
#include "print/suggestion_output.h"
#include "print/table.h"
#include "print/texts.h"
#include "read/refusals.h"

namespace tfo {

RunFlags runFlags(const ConsoleOptions& options) {
  const bool records = options.format != RecordFormat::text && !options.coverage;
  const bool quiet = records || options.suggest || options.coverage;
  const bool batch = options.batch || quiet || options.inputFormat != RecordFormat::text;
  const bool countIgnored = options.summary || (options.failOn & failOnIgnored) != 0;
  return {batch, records, quiet, options.warnExtra || batch, countIgnored};
}

Console::Console(const RunSettings& settings, Output& output)
    : options_(settings.options),
      flags_(runFlags(options_)),
      output_(output),
      input_(&output),
      records_(options_.inputFormat) {
  if (!settings.lines.empty()) {
    input_.fromMemory(settings.lines, "--line");
    return;
  }
  input_.start(settings.files);
  if (settings.editor != nullptr) input_.standardInputFrom(settings.editor, settings.editorState);
}

Console::Console(const ConsoleOptions& options, std::string_view text, Output& output,
                 const RunStart& start)
    : options_(options),
      flags_(runFlags(options_)),
      output_(output),
      input_(&output),
      records_(options_.inputFormat),
      scriptStart_(start.line <= 1),
      moreFollows_(start.moreFollows) {
  input_.fromMemory(text, options_.inputName, start.line);
  context_.afterComment = start.afterComment;
}

Console::Console(const ConsoleOptions& options, std::span<const std::string_view> lines,
                 Output& output, const RunStart& start)
    : options_(options),
      flags_(runFlags(options_)),
      output_(output),
      input_(&output),
      records_(options_.inputFormat),
      scriptStart_(start.line <= 1),
      moreFollows_(start.moreFollows) {
  input_.fromLines(lines, start.line, options_.inputName);
  context_.afterComment = start.afterComment;
}

namespace {

// Whether the line holds nothing but white space as the console sees it.
bool isWhiteSpaceOnly(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return classOf(c) == CharClass::space; });
}

// What the last item of each format is, for the warning of words after it.
constexpr std::string_view lastItems[] = {"the distant preferred configuration", "the distant OM",
                                          "the distant OM"};

}  // namespace

// A message about the latest line, as "FILE:LINE: message" (or
// "FILE:LINE:COLUMN: message" for a piece after a line's first 254 bytes),
// without bells.
void Console::writeLocated(std::string_view message, std::string_view second) {
  if (!speaks_) return;
  const auto withoutBells = [](std::string_view text) {
    if (!text.empty() && text.front() == '\a')
      text.remove_prefix(std::min(text.find_first_not_of('\a'), text.size()));
    return text;
  };
  const std::string_view where = place();
  // As one message of at most 4,400 bytes each, as a located line always was.
  constexpr std::size_t most = 4400;
  message = withoutBells(message).substr(0, most - where.size());
  if (second.empty()) {
    output_.message(where, message);
    return;
  }
  output_.message(where, message, where, withoutBells(second).substr(0, most - where.size()));
}

// The latest line's place, as writeLocation() writes it: kept from the line
// before, its number counted up in place by the lines between them.
std::string_view Console::place() {
  const long line = lineNumber();
  const std::size_t source = input_.sourcesOpened();
  if (column() != 1 || source != placeSource_ || line < placeLine_ || line - placeLine_ > 9999) {
    placeSize_ = writeLocation(place_.data());
    placeSource_ = column() != 1 ? noPlace : source;  // a column is not counted up
    placeLine_ = line;
    return {place_.data(), placeSize_};
  }
  // The digits end before ": ".
  long carry = line - placeLine_;
  placeLine_ = line;
  char* const digitsEnd = place_.data() + placeSize_ - 2;
  char* digit = digitsEnd - 1;
  for (; carry != 0 && *digit != ':'; --digit) {
    const long sum = *digit - '0' + carry;
    *digit = static_cast<char>('0' + sum % 10);
    carry = sum / 10;
  }
  if (carry != 0) {
    // More digits than before: written again.
    placeSize_ = writeLocation(place_.data());
  }
  return {place_.data(), placeSize_};
}

// The latest line's place, "FILE:LINE: " or "FILE:LINE:COLUMN: ", into at
// least 4,050 bytes; its size.
std::size_t Console::writeLocation(char* text) const {
  char* at = text;
  const std::string_view name = input_.shownName().substr(0, 4000);
  at = std::copy(name.begin(), name.end(), at);
  *at++ = ':';
  at = std::to_chars(at, at + 20, lineNumber()).ptr;
  *at++ = ':';
  if (column() != 1) {
    at = std::to_chars(at, at + 20, column()).ptr;
    *at++ = ':';
  }
  *at++ = ' ';
  return static_cast<std::size_t>(at - text);
}

// Each item the latest line reached that no line before it had.
void Console::reachAll(const ItemSet& items) {
  items.without(reached_).forEach([this](int item) {
    char text[4400];
    const std::size_t size = writeLocation(text);
    firstAt_[static_cast<std::size_t>(item)].assign(text, size - 2);  // without ": "
  });
  reached_.addAll(items);
}

void Console::coverRefusal(Refusal refusal) {
  ItemSet items;
  items.add(refusalItem(refusal));
  reachAll(items);
}

// The items an accepted pair reaches: its line's format with its sides'
// types, and what its decision came to.
void Console::coverPair(TfoConfig* config) {
  ItemSet items;
  addLineFormItems(scanned_.format, *config, &items);
  Verdict verdict;
  if (decide(config, nullptr, &verdict, &items)) {
    // The class and the verdict, which the decision itself need not record.
    items.add(classItem(static_cast<int>(pairClass(config->l_Type, config->d_Type))));
    items.add(verdictItem(verdict));
  }
  reachAll(items);
}

// The one record of the latest line, which every writer of records reads:
// its pair with the verdict (and trace) it was given, or its refusal.
RunRecord Console::lineRecord(const TfoConfig* pair, Verdict verdict,
                              std::string_view trace) const {
  RunRecord record{input_.name(),
                   lineNumber(),
                   column(),
                   input_.pieceEndsLine() ? withoutLineEnd(line_) : line_,
                   pair == nullptr ? scanned_.refusal : Refusal::none,
                   label_.empty() ? ignored_ : std::string_view(),
                   label_,
                   pair == nullptr                                 ? note_
                   : scanned_.format == PairFormat::setsThenNumber ? noLineNote
                                                                   : std::string_view(),
                   pair,
                   {},
                   verdict,
                   false,
                   trace};
  if (pair != nullptr) {
    record.forms = sideForms(scanned_);
    record.computedSets = showsSets(pairClass(pair->l_Type, pair->d_Type));
  }
  return record;
}

// The latest line's record, to the sink or the output; in a run of
// suggestions, the suggestions for its pair (undecided) instead.
void Console::writeLineRecord(const TfoConfig* pair, Verdict verdict, std::string_view trace) {
  const RunRecord record = lineRecord(pair, verdict, trace);
  if (options_.suggest) {
    const SuggestionSettings settings{options_.format, options_.suggestSides, options_.suggestLimit,
                                      options_.explain};
    writeSuggestions(output_, settings, record);
    return;
  }
  if (sink_ != nullptr) {
    sink_->take(record);
    return;
  }
  if (pieces_.has_value() && writeRecordFast(output_, *pieces_, record)) return;
  writeRecord(output_, options_.format, record, options_.explain);
}

// The one refusal of the latest line: as it is on the console, located in
// batch mode.
void Console::refuse(Refusal refusal, const TfoConfig& pair) {
  anyRefused_ = true;
  count(verdictKindCount);
  if (options_.coverage) coverRefusal(refusal);
  if (!flags_.batch) {
    output_.message(refusalText(refusal));
    return;
  }
  sayRefusal(refusal, pair);
}

// A refusal located, with its note, in batch mode; and its record.
void Console::sayRefusal(Refusal refusal, const TfoConfig& pair) {
  if (refusal != Refusal::recordFault) {
    // Most notes are one of a few texts: chosen, and said with the message.
    if (const ChosenNotes::Note chosen = notes_.choose(scanned_, pair); !chosen.line.empty()) {
      writeLocated(refusalText(refusal), chosen.line);
      note_ = chosen.note;
      if (flags_.records) writeLineRecord(nullptr, Verdict::notPossible, {});
      note_ = {};
      return;
    }
  }
  writeLocated(refusalText(refusal));
  NoteText note;
  if (refusal == Refusal::recordFault) {
    const RecordInput::Fault& fault = records_.fault();
    note.add(fault.subject).add(" ");
    if (fault.quoted) note.quoted(fault.value).add(" ");
    note.add(fault.why);
  } else {
    refusalNote(scanned_, pair, &note);
  }
  if (!note.empty() && speaks_) {
    NoteText message;
    message.add("note: ").add(note.view()).add("\n");
    writeLocated(message.view());
  }
  note_ = note.view();
  if (flags_.records) writeLineRecord(nullptr, Verdict::notPossible, {});
  note_ = {};
}

// Words after a pair's items: its label when they start with '#', and
// otherwise a warning that says what was ignored.
void Console::warnIfIgnored() {
  label_ = labelOf(ignored_);
  if (ignored_.empty() || ignored_.front() == '#') return;
  ++ignoredLines_;
  if (!flags_.warnExtra || !speaks_) return;
  NoteText message;
  message.add("warning: ").quoted(ignored_).add(" after ");
  message.add(lastItems[lineFormatIndex(scanned_.format)]).add(" is ignored\n");
  writeLocated(message.view());
}

void Console::count(int kind) { ++kinds_[kind]; }

void Console::summariseLine() {
  const bool warned =
      !ignored_.empty() && ignored_.front() != '#' && scanned_.kind != LineKind::comment;
  summaries_->push_back(
      {line_, input_.lineNumber(), scanned_.kind, VerdictKind::notPossible, warned});
}

// "e" with input left after it: said in batch runs, and a failure for --strict.
void Console::warnIfLeftUnread() {
  const bool rest = input_.restOfFileLeft() || moreFollows_;
  const std::size_t files = input_.filesLeft();
  if (!rest && files == 0) return;
  leftUnread_ = true;
  if (!flags_.batch && !options_.strict) return;
  NoteText message;
  message.add("warning: 'e' ends the run: ");
  if (rest) message.add("the rest of ").add(input_.shownName());
  if (rest && files > 0) message.add(" and ");
  if (files > 0)
    message.add(static_cast<long>(files)).add(files == 1 ? " more file" : " more files");
  message.add(rest && files == 0    ? " is not read\n"
              : files == 1 && !rest ? " is not read\n"
                                    : " are not read\n");
  writeLocated(message.view());
}

// Every line read in one count: the verdict kinds, the refusals, then the
// comments (with the lines they continue), the commands and the blank lines
// passed over. Records count as lines. Then, apart, the lines whose words
// after their pair were ignored (appended last: scripts read this line).
void Console::writeSummary() {
  const bool records = options_.inputFormat != RecordFormat::text;
  NoteText line;
  line.add(lines_).add(records ? (lines_ == 1 ? " record read: " : " records read: ")
                               : (lines_ == 1 ? " line read: " : " lines read: "));
  for (int k = 0; k < verdictKindCount; ++k)
    line.add(kinds_[k]).add(" ").add(verdictKindId(static_cast<VerdictKind>(k))).add(", ");
  line.add(kinds_[verdictKindCount]).add(" refused, ");
  line.add(comments_).add(comments_ == 1 ? " comment, " : " comments, ");
  line.add(commands_).add(commands_ == 1 ? " command, " : " commands, ");
  line.add(blanks_).add(" blank, ").add(ignoredLines_).add(" ignored");
  output_.problem({line.view()});
}

int Console::helptext() {
  output_.write(helpText);
  return 1;
}

int Console::getInputData(TfoConfig* config, int* echoInput) {
  for (;;) {
    switch (readLine(config, echoInput)) {
      case LineRead::pair: return 1;
      case LineRead::ended: return 0;
      case LineRead::other: break;
    }
  }
}

// One line read and answered, but for a pair, which is only read: the
// prompt before it where one is due, its copy once echoInput is set, the
// help text, the refusal.
Console::LineRead Console::readLine(TfoConfig* config, int* echoInput) {
  if (promptDue_) {
    config->l_MACS = 0;
    config->oACS = config->cSCS = config->iACS = 0;
    if (!flags_.batch) output_.writeFixed(promptText);
    promptDue_ = false;
  }
  if (options_.inputFormat != RecordFormat::text) return readRecord(config);
  if (!nextLine()) return LineRead::ended;
  recogniseLine(line_, &context_, config, &scanned_);
  if (scanned_.kind == LineKind::comment) {
    *echoInput = 1;
    ++comments_;
    if (summaries_ != nullptr) summariseLine();
  }
  if (*echoInput != 0 && !flags_.quiet) output_.write(line_);
  if (scanned_.kind == LineKind::comment) return LineRead::other;  // no prompt after it
  // A run of files is not a person at a prompt: a blank line is passed over.
  if (scanned_.kind == LineKind::refused && flags_.batch && isWhiteSpaceOnly(line_)) {
    ++blanks_;
    // Summed up as a comment is: a line that gives nothing.
    scanned_.kind = LineKind::comment;
    if (summaries_ != nullptr) summariseLine();
    return LineRead::other;
  }
  if (flags_.warnExtra || flags_.records || flags_.countIgnored) {
    ignored_ = ignoredText(scanned_, line_);
    warnIfIgnored();
  }
  return settleLine(config);
}

// What a line that is no comment comes to, once read: a pair is only read,
// the rest is answered out of line, so that a pair's way stays short (865
// against 888 instructions a line).
Console::LineRead Console::settleLine(TfoConfig* config) {
  if (summaries_ != nullptr) summariseLine();
  promptDue_ = true;
  if (scanned_.kind == LineKind::accepted) [[likely]]
    return LineRead::pair;
  return answerOther(config);
}

Console::LineRead Console::answerOther(TfoConfig* config) {
  switch (scanned_.kind) {
    case LineKind::exit:
      ++commands_;
      warnIfLeftUnread();
      if (!flags_.quiet) output_.write(exitAcknowledged);
      ended_ = true;
      return LineRead::ended;
    case LineKind::help:
      ++commands_;
      if (!flags_.batch) helptext();
      return LineRead::other;
    case LineKind::refused: refuse(scanned_.refusal, *config); return LineRead::other;
    case LineKind::accepted: return LineRead::pair;
    case LineKind::comment: break;
  }
  return LineRead::other;
}

long Console::lineNumber() const {
  return options_.inputFormat == RecordFormat::text ? input_.lineNumber() : recordLine_;
}

long Console::column() const {
  return options_.inputFormat == RecordFormat::text ? input_.column() : 1;
}

// The next line to read: a piece of the input.
bool Console::nextLine() {
  if (ended_ || !input_.next(&line_)) return false;
  ++lines_;
  // Editors on some systems start a file with one; a batch run reads the
  // line without it, the console as it always has.
  if (flags_.batch && input_.startsWithByteOrderMark()) [[unlikely]] {
    NoteText message;
    message.add("warning: the byte order mark at the start of ").add(input_.shownName());
    message.add(" is passed over\n");
    writeLocated(message.view());
    line_.remove_prefix(byteOrderMark.size());
  }
  return true;
}

// The next record of the input, read within its file up to its end or the
// bound on its size: a pair, or refused here (a record that gives no pair).
Console::LineRead Console::readRecord(TfoConfig* config) {
  for (;;) {
    std::string_view piece, record;
    if (ended_) return LineRead::ended;
    using Outcome = RecordInput::Outcome;
    // A CSV row among the bytes read ahead is found there whole, its end
    // and its fields' marks in one pass; a JSON record of tfo's is read
    // there, its end found by its reading; else a record is read piece by piece.
    Outcome readAhead{};
    const bool rowAhead = options_.inputFormat == RecordFormat::csv && csvRowAhead(&record);
    const bool jsonAhead =
        options_.inputFormat == RecordFormat::json && jsonRecordAhead(&record, &readAhead);
    bool whole = rowAhead || jsonAhead, tooLong = false;
    bool together = false;  // in recordText_
    if (!whole) {
      if (!input_.nextInSource(&piece, recordPiece)) {
        endRecordFile();
        if (!input_.next(&piece)) return LineRead::ended;
      }
      recordLine_ = input_.lineNumber();
      if (recordLine_ == 1 && input_.column() == 1) {
        records_.newFile();
        recordFileOpen_ = true;
        if (input_.startsWithByteOrderMark()) piece.remove_prefix(byteOrderMark.size());
      }
      records_.startRecord();
      // A record is read where it lies while its pieces follow each other
      // there (a CSV row with line ends in quotes, a record over 64 KiB), and
      // is put together before a read that would move them, or when one does not.
      whole = records_.ends(piece);
      record = piece;
    }
    if (!whole) {
      std::size_t size = piece.size();
      while (!whole) {
        if (!together && !input_.keepsPieces(recordPiece)) {
          recordText_.assign(record);
          together = true;
        }
        const bool afterCr = piece.ends_with('\r');
        if (!input_.nextInSource(&piece, recordPiece)) break;
        whole = records_.ends(piece);
        // The bound is on the record, not on the line end (LF or CR LF) that
        // ends it, whose CR may end the piece before.
        std::size_t lineEnd = 0;
        if (whole && piece.ends_with('\n')) {
          lineEnd = (piece.size() > 1 ? piece[piece.size() - 2] == '\r' : afterCr) ? 2 : 1;
        }
        tooLong = tooLong || size + piece.size() - lineEnd > maxRecordSize;
        if (tooLong) continue;
        size += piece.size();
        if (together) {
          recordText_ += piece;
        } else if (piece.data() == record.data() + record.size()) {
          record = {record.data(), size};
        } else {
          recordText_.assign(record);
          recordText_ += piece;
          together = true;
        }
      }
      if (together) record = recordText_;
    }
    const Outcome outcome =
        jsonAhead  ? readAhead
        : rowAhead ? records_.readAhead(record, &scanned_, input_.piecesHaveRoom())
        : tooLong  ? records_.tooLong()
        : !whole && records_.insideQuotes()
            ? records_.unclosed()
            : records_.read(record, &scanned_, !together && input_.piecesHaveRoom());
    switch (outcome) {
      case Outcome::pair:
        ++lines_;
        line_ = records_.line();
        scanned_.refusal = pairRefusal(scanned_, config);
        if (scanned_.refusal != Refusal::none) scanned_.kind = LineKind::refused;
        ignored_ = {};
        label_ = records_.label();
        return settleLine(config);
      case Outcome::line: {
        ++lines_;
        line_ = records_.line();
        LineContext alone;  // the line as the first after a prompt
        recogniseLine(line_, &alone, config, &scanned_);
        ignored_ = ignoredText(scanned_, line_);
        warnIfIgnored();
        if (!records_.label().empty()) label_ = records_.label();
        return settleLine(config);
      }
      case Outcome::header: headerLine_ = recordLine_; break;
      case Outcome::blank:
        ++lines_;
        ++blanks_;
        break;
      case Outcome::fault:
        ++lines_;
        line_ = record.substr(0, tooLong ? longRecordShown : std::string_view::npos);
        scanned_.kind = LineKind::refused;
        scanned_.refusal = Refusal::recordFault;
        scanned_.format = PairFormat::none;
        ignored_ = label_ = {};
        return settleLine(config);
    }
  }
}

// A CSV row whole among the bytes of its file read ahead: handed out at
// once, its line the first of its lines.
bool Console::csvRowAhead(std::string_view* row) {
  const std::string_view ahead = input_.ahead();
  if (ahead.empty()) return false;
  long lines = 0;
  const std::size_t readable = ahead.size() + (input_.piecesHaveRoom() ? inputSlack : 0);
  const std::size_t size = records_.rowAhead(ahead, readable, &lines);
  if (size == 0) return false;
  recordLine_ = input_.passLines(size, lines);
  *row = ahead.substr(0, size);
  return true;
}

// A JSON record of tfo's whole among the bytes of its file read ahead:
// read there, its end found by its reading, and handed out.
bool Console::jsonRecordAhead(std::string_view* record, RecordInput::Outcome* outcome) {
  const std::string_view ahead = input_.ahead();
  if (ahead.empty() || !input_.piecesHaveRoom()) return false;
  const std::size_t size =
      records_.readAtHand(ahead.substr(0, std::min(ahead.size(), recordPiece)), &scanned_, outcome);
  if (size == 0) return false;
  recordLine_ = input_.passLines(size, 1);
  *record = ahead.substr(0, size);
  return true;
}

// The end of a file of records: a header with no record under it is said.
void Console::endRecordFile() {
  if (!recordFileOpen_) return;
  recordFileOpen_ = false;
  if (!records_.headerOnly()) return;
  recordLine_ = headerLine_;
  writeLocated("warning: the file has a header row and no record under it\n");
}

// Decides the pair, writing the point messages the rules came to; false
// after an internal failure, whose message is the run's last.
bool Console::decide(TfoConfig* config, DecisionTrace* trace, Verdict* verdict, ItemSet* reached) {
  return decideNoted(config, trace, reached, [this, verdict](Verdict v, const DecisionEnd& end) {
    *verdict = v;
    count(static_cast<int>(verdictKind(v)));
    // What any pair of the input comes to: no message.
    if (end.clean()) [[likely]]
      return true;
    return writeNotes(end);
  });
}

bool Console::writeNotes(const DecisionEnd& end) {
  for (std::size_t i = 0; i < end.pointCount; ++i) output_.message(pointMessage(end.points[i]));
  if (end.failure.empty()) return true;
  output_.message(end.failure);
  failed_ = true;
  return false;
}

int Console::tfo_decision_main(TfoConfig* config) {
  Verdict verdict;
  if (!decide(config, nullptr, &verdict)) return 0;
  output_.write(verdictText(verdict));
  return isWideband(pairClass(config->l_Type, config->d_Type)) ? 1 : 0;
}

int Console::printData(TfoConfig* config) {
  output_.commit(writeTable(config, output_.reserve(largestTable)));
  return 0;
}

// Decides the pair, then prints its verdict, its table and the steps by
// which the decision reached its verdict.
void Console::explainPair(TfoConfig* config) {
  DecisionTrace trace;
  Verdict verdict;
  if (!decide(config, &trace, &verdict)) return;
  output_.write(verdictText(verdict));
  printData(config);
  output_.write("\nWhy:\n");
  output_.write(trace.text(1));
}

// The record of an accepted pair, decided.
void Console::recordPair(TfoConfig* config) {
  Verdict verdict;
  if (!options_.explain) {
    if (decide(config, nullptr, &verdict)) writeLineRecord(config, verdict, {});
    return;
  }
  DecisionTrace trace;
  if (decide(config, &trace, &verdict)) writeLineRecord(config, verdict, trace.text());
}

int Console::exitStatus() const {
  if (failed_) return internalFailureStatus;
  if (input_.anyReadFailed() || output_.errorFailed()) return outputFailureStatus;
  if (input_.anyFileUnopened()) return unopenedFileStatus;
  if (options_.strict && (anyRefused_ || leftUnread_)) return refusedLineStatus;
  for (int k = 0; k <= verdictKindCount; ++k) {
    if ((options_.failOn >> k & 1) != 0 && kinds_[k] != 0) return failedGateStatus;
  }
  if ((options_.failOn & failOnIgnored) != 0 && ignoredLines_ != 0) return failedGateStatus;
  return 0;
}

void Console::begin() {
  if (!scriptStart_) return;  // a later part of a script: the first part wrote the start
  if (!flags_.batch) helptext();
  if (options_.suggest) {
    writeSuggestionHeader(
        output_, {options_.format, options_.suggestSides, options_.suggestLimit, options_.explain});
  } else if (options_.format == RecordFormat::csv) {
    writeCsvHeader(output_, options_.explain);
  }
}

// Answers the pair just read, as the run's mode asks.
void Console::answerPair(TfoConfig* config) {
  if (options_.coverage) {
    coverPair(config);
  } else if (options_.suggest) {
    writeLineRecord(config, Verdict::notPossible, {});
  } else if (flags_.records) {
    recordPair(config);
  } else {
    output_.writeFixed(separatorText);
    if (options_.explain) {
      explainPair(config);
    } else {
      tfo_decision_main(config);
      if (!failed_) printData(config);
    }
  }
}

// Reads up to the next accepted pair and answers it; false once the run ends.
bool Console::answerNext(TfoConfig* config, int* echoInput) {
  if (failed_ || getInputData(config, echoInput) == 0) return false;
  answerPair(config);
  return true;
}

bool Console::answerLine(TfoConfig* config, int* echoInput) {
  if (failed_) return false;
  switch (readLine(config, echoInput)) {
    case LineRead::pair: answerPair(config); return true;
    case LineRead::other: return true;
    case LineRead::ended: break;
  }
  return false;
}

int Console::end() {
  // A part of a script that more follows leaves the run's end to the last.
  if (!moreFollows_ || ended_) {
    if (!flags_.batch && !failed_) output_.write(bannerText);
    if (options_.summary) writeSummary();
    if (options_.coverage && reportCoverage_)
      writeCoverageReport(output_, options_.format, firstAt_);
  }
  output_.flush();
  return exitStatus();
}

int Console::run() {
  TfoConfig config{};
  int echoInput = 0;
  begin();
  while (answerNext(&config, &echoInput)) {
  }
  return end();
}

}  // namespace tfo
