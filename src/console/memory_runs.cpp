// SPDX-License-Identifier: Apache-2.0
// The console run on text in memory, whole or a few lines at a time: the
// library's runConsoleOnText and SteppedRun, on a Console of their own.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "output/output.h"
#include "tfo/console.h"

namespace tfo {

int runConsoleOnText(std::string_view input, std::string* out, std::string* err,
                     const ConsoleOptions& options) {
  Output output;
  output.toMemory(out, err);
  return Console(options, input, output).run();
}

int runConsoleRecords(std::string_view input, RecordSink* sink, std::string* err,
                      const ConsoleOptions& options) {
  ConsoleOptions records = options;
  records.format = RecordFormat::json;
  records.explain = records.suggest = records.coverage = false;
  std::string out;  // stays empty: every record goes to the sink
  Output output;
  output.toMemory(&out, err);
  Console console(records, input, output);
  console.sendRecordsTo(sink);
  return console.run();
}

struct SteppedRun::State {
  State(std::string_view input, const ConsoleOptions& options) : console(options, input, output) {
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

SteppedRun::SteppedRun(std::string_view input, const ConsoleOptions& options)
    : input_(input), state_(std::make_unique<State>(input, options)) {}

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

}  // namespace tfo
