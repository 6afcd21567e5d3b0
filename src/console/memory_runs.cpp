// SPDX-License-Identifier: Apache-2.0
// The console run on text in memory, whole or a few lines at a time: the
// library's runConsoleOnText and SteppedRun, on a Console of their own.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "output/output.h"
#include "read/reader.h"
#include "read/scanner.h"
#include "tfo/console.h"

namespace tfo {

int runConsoleOnText(std::string_view input, std::string* out, std::string* err,
                     const ConsoleOptions& options) {
  Output output;
  output.toMemory(out, err);
  return Console(options, input, output).run();
}

namespace {

// The options of a run whose records go to a sink.
ConsoleOptions sinkOptions(const ConsoleOptions& options) {
  ConsoleOptions records = options;
  records.format = RecordFormat::json;
  records.explain = records.suggest = records.coverage = false;
  return records;
}

// Whether a line without a token after these lines goes on with a comment:
// whether the latest of their pieces that has a token is a comment.
bool commentGoesOn(std::span<const std::string_view> lines) {
  for (std::size_t line = lines.size(); line-- > 0;) {
    const std::string_view text = lines[line];
    // Its pieces from the last, which holds the line end (alone, when the
    // line is whole pieces).
    std::size_t at = text.size() / maxRead * maxRead;
    for (std::string_view piece = text.substr(at);; piece = text.substr(at, maxRead)) {
      // The batch run reads the script's first line without a byte order mark.
      if (line == 0 && at == 0 && piece.starts_with(byteOrderMark))
        piece.remove_prefix(byteOrderMark.size());
      ScanItem first;
      if (Scanner(piece).text(&first)) {
        LineContext context;
        ScannedLine scanned;
        scanLine(piece, &context, &scanned);
        return context.afterComment;
      }
      if (at == 0) break;
      at -= maxRead;
    }
  }
  return false;
}

}  // namespace

int runConsoleRecords(std::string_view input, RecordSink* sink, std::string* err,
                      const ConsoleOptions& options) {
  std::string out;  // stays empty: every record goes to the sink
  std::string unread;
  Output output;
  output.toMemory(&out, err != nullptr ? err : &unread);
  Console console(sinkOptions(options), input, output);
  console.sendRecordsTo(sink);
  if (err == nullptr) console.makeNoMessages();
  return console.run();
}

PartEnd runConsoleRecords(const ScriptPart& part, RecordSink* sink, const ConsoleOptions& options) {
  const std::span<const std::string_view> lines(part.lines, part.count);
  std::string out, unread;
  Output output;
  output.toMemory(&out, &unread);
  RunStart start;
  start.line = static_cast<long>(part.begin) + 1;
  start.afterComment = commentGoesOn(lines.first(part.begin));
  Console console(sinkOptions(options), lines.subspan(part.begin, part.end - part.begin), output,
                  start);
  console.sendRecordsTo(sink);
  console.makeNoMessages();
  const int status = console.run();
  return {status, console.stopped()};
}

struct SteppedRun::State {
  State(std::string_view input, const ConsoleOptions& options, const RunStart& start)
      : console(options, input, output, start), echoInput(start.echoing ? 1 : 0) {
    output.toMemory(&text, &text);
    console.summariseLines(&lines);
    console.begin();
  }
  std::string text;
  std::vector<LineSummary> lines;
  Output output;  // before the console, which writes to it
  Console console;
  TfoConfig config{};
  int echoInput = 0;
  bool ended = false;
  int status = 0;
};

SteppedRun::SteppedRun(std::string_view input, const ConsoleOptions& options, const RunStart& start)
    : input_(input), state_(std::make_unique<State>(input, options, start)) {}

SteppedRun::~SteppedRun() = default;

bool SteppedRun::step(std::size_t lines) {
  State& s = *state_;
  for (std::size_t read = s.lines.size(); !s.ended && read < lines; ++read) {
    long before[verdictKindCount];
    for (int k = 0; k < verdictKindCount; ++k) before[k] = s.console.linesOfKind(k);
    if (!s.console.answerLine(&s.config, &s.echoInput)) {
      s.status = s.console.end();
      s.ended = true;
      break;
    }
    // The pair just answered is the latest line, and its kind the one counted.
    for (int k = 0; k < verdictKindCount; ++k) {
      if (s.console.linesOfKind(k) != before[k])
        s.lines.back().verdict = static_cast<VerdictKind>(k);
    }
  }
  s.output.flush();
  return !s.ended;
}

std::string_view SteppedRun::output() const { return state_->text; }

const std::vector<LineSummary>& SteppedRun::lines() const { return state_->lines; }

void SteppedRun::clear() {
  state_->text.clear();
  state_->lines.clear();
}

std::size_t SteppedRun::consumed() const {
  const std::string_view latest = state_->console.latestLine();
  if (state_->ended) return input_.size();
  if (latest.data() == nullptr) return 0;
  return static_cast<std::size_t>(latest.data() + latest.size() - input_.data());
}

bool SteppedRun::ended() const { return state_->ended; }

int SteppedRun::status() const { return state_->status; }

bool SteppedRun::exited() const { return state_->console.stopped(); }

RunStart SteppedRun::next() const {
  RunStart start = state_->console.next();
  start.echoing = state_->echoInput != 0;
  return start;
}

}  // namespace tfo
