// SPDX-License-Identifier: Apache-2.0
// The console run: prompt, read, echo, settle both sides, decide, print,
// until "e" or the end of input; in batch and record modes the same run
// with less around it.
#include "console.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>

#include "explicit_config.h"
#include "input_sources.h"
#include "output.h"
#include "presets.h"
#include "reader.h"
#include "suggestion_output.h"
#include "table.h"
#include "texts.h"
#include "tfo_decision.h"
#include "trace.h"

namespace tfo {

namespace {

// What a run carries from line to line.
struct Run {
  RunSettings settings;
  bool batch = false;
  bool records = false;  // CSV or JSON on standard output, nothing else
  bool quiet = false;  // no copies of input lines and no exit acknowledgement: records, suggestions
  InputSources input;
  std::string_view line;     // the latest line read
  std::string_view ignored;  // its words after its format, for warnings and records
  ScannedLine scanned;       // what it is
  bool anyRefused = false;
};

Run standardRun;
Run* run = &standardRun;

// "FILE:LINE: " before a message of batch mode.
std::size_t putLocation(char* at) {
  char* const start = at;
  const std::string_view name = run->input.name().substr(0, 4000);
  at = std::copy(name.begin(), name.end(), at);
  *at++ = ':';
  at = std::to_chars(at, at + 20, run->input.lineNumber()).ptr;
  *at++ = ':';
  *at++ = ' ';
  return static_cast<std::size_t>(at - start);
}

std::string_view withoutBells(std::string_view message) {
  return message.substr(std::min(message.find_first_not_of('\a'), message.size()));
}

// A message about the latest line with its location, without bells.
void writeLocated(std::string_view message) {
  message = withoutBells(message);
  char text[4400];
  std::size_t size = putLocation(text);
  message = message.substr(0, sizeof text - size);
  size += message.copy(text + size, message.size());
  writeErr({text, size});
}

std::string_view withoutLineEnd(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

SuggestionSettings suggestionSettings() {
  const RunSettings& settings = run->settings;
  return {settings.format, settings.suggestSides, settings.suggestLimit, settings.explain};
}

// The suggestions for the latest line: the pair's, or a refused line's record.
void writeLineSuggestions(const TfoConfig* pair, std::string_view message) {
  SuggestedLine line{run->input.name(),
                     run->input.lineNumber(),
                     withoutLineEnd(run->line),
                     withoutLineEnd(withoutBells(message)),
                     pair,
                     {}};
  if (pair != nullptr) line.forms = sideForms(run->scanned);
  writeSuggestions(suggestionSettings(), line);
}

void writeLineRecord(const TfoConfig* pair, Verdict verdict, std::string_view message,
                     std::string_view trace) {
  if (run->settings.suggest) {
    writeLineSuggestions(pair, message);
    return;
  }
  const LineRecord record{run->input.name(),
                          run->input.lineNumber(),
                          withoutLineEnd(run->line),
                          withoutLineEnd(withoutBells(message)),
                          run->ignored,
                          &run->scanned,
                          pair,
                          verdict,
                          trace};
  writeRecord(run->settings.format, record, run->settings.explain);
}

// The one refusal of the latest line: as it is on the console, located in
// batch mode.
void refuse(std::string_view message) {
  run->anyRefused = true;
  if (run->batch) {
    writeLocated(message);
  } else {
    writeErr(message);
  }
  if (run->records) writeLineRecord(nullptr, Verdict::notPossible, message, {});
}

void warnIfIgnored() {
  if (run->ignored.empty()) return;
  const char* const warnings[] = {"warning: words after the 4-item pair are ignored\n",
                                  "warning: words after the 7-item pair are ignored\n",
                                  "warning: words after the 10-item pair are ignored\n"};
  const int format = run->scanned.format;
  writeLocated(warnings[format == 4 ? 0 : format == 7 ? 1 : 2]);
}

// The side's keyword looked up, then its configuration set, as the console
// does it: each refusal is printed where it is found.
int settleSide(const SideItems& side, const ScanItem* item, TfoConfig* config) {
  if (!setSideType(side, item, config)) {
    refuse(side.unknown);
    return 0;
  }
  if (side.preferred) return setPreferredConfig(config, side.side, item[side.first].number);
  return setExplicitConfig(config, side.side, item[side.first].text, item[side.first + 1].text,
                           item[side.first + 2].number, item[side.first + 3].text[0]);
}

}  // namespace

int setPreferredConfig(TfoConfig* config, Side side, std::int32_t number) {
  const std::string_view refusal = preferredConfigRefusal(config, side, number);
  if (!refusal.empty()) refuse(refusal);
  return refusal.empty() ? 1 : 0;
}

int setExplicitConfig(TfoConfig* config, Side side, std::string_view acsText,
                      std::string_view scsText, std::int32_t macs, char om) {
  const std::string_view refusal = explicitConfigRefusal(config, side, acsText, scsText, macs, om);
  if (!refusal.empty()) refuse(refusal);
  return refusal.empty() ? 1 : 0;
}

int getInputData(TfoConfig* config, int* echoInput) {
  LineContext context;
  ScannedLine& scanned = run->scanned;
  for (;;) {
    config->l_MACS = 0;
    config->oACS = config->cSCS = config->iACS = 0;
    if (!run->batch) writeOut(promptText);
    do {
      if (!run->input.next(&run->line)) return 0;
      scanLine(run->line, &context, &scanned);
      if (scanned.kind == LineKind::comment) *echoInput = 1;
      if (*echoInput != 0 && !run->quiet) writeOut(run->line);
    } while (scanned.kind == LineKind::comment);
    if (run->settings.warnExtra || run->records) run->ignored = ignoredText(scanned, run->line);
    if (run->settings.warnExtra) warnIfIgnored();
    switch (scanned.kind) {
      case LineKind::exit:
        if (!run->quiet) writeOut(exitAcknowledged);
        return 0;
      case LineKind::help:
        if (!run->batch) helptext();
        break;
      case LineKind::refused: refuse(scanned.message); break;
      case LineKind::accepted: {
        const SideItems* sides = formatSides(scanned.format);
        if (settleSide(sides[0], scanned.items, config) &&
            settleSide(sides[1], scanned.items, config))
          return 1;
        break;
      }
      case LineKind::comment: break;
    }
  }
}

namespace {

// Decides the pair as tfo_decision_main does, then prints its table and the
// steps by which the decision reached its verdict.
void explainPair(TfoConfig* config) {
  DecisionTrace trace;
  {
    TraceScope scope(&trace);
    tfo_decision_main(config);
  }
  printData(config);
  writeOut("\nWhy:\n");
  writeOut(trace.text(1));
}

// The record of an accepted pair, decided.
void recordPair(TfoConfig* config) {
  if (!run->settings.explain) {
    writeLineRecord(config, decideTfo(config), {}, {});
    return;
  }
  DecisionTrace trace;
  Verdict verdict;
  {
    TraceScope scope(&trace);
    verdict = decideTfo(config);
  }
  writeLineRecord(config, verdict, {}, trace.text());
}

int exitStatus() {
  if (run->input.anyReadFailed() || errorOutputFailed()) return outputFailureStatus;
  if (run->input.anyFileUnopened()) return unopenedFileStatus;
  if (run->settings.strict && run->anyRefused) return refusedLineStatus;
  return 0;
}

int runLoop() {
  const RunSettings& settings = run->settings;
  run->records = settings.format != OutputFormat::text;
  run->quiet = run->records || settings.suggest;
  run->batch = settings.batch || run->quiet;
  run->anyRefused = false;
  TfoConfig config{};
  int echoInput = 0;
  if (!run->batch) helptext();
  if (settings.suggest) {
    writeSuggestionHeader(suggestionSettings());
  } else if (settings.format == OutputFormat::csv) {
    writeCsvHeader(settings.explain);
  }
  while (getInputData(&config, &echoInput) != 0) {
    if (settings.suggest) {
      writeLineSuggestions(&config, {});
      continue;
    }
    if (run->records) {
      recordPair(&config);
      continue;
    }
    writeOut(separatorText);
    if (settings.explain) {
      explainPair(&config);
      continue;
    }
    tfo_decision_main(&config);
    printData(&config);
  }
  if (!run->batch) writeOut(bannerText);
  flushOutput();
  return exitStatus();
}

}  // namespace

int runConsole(const RunSettings& settings) {
  useStandardOutput();
  run = &standardRun;
  run->settings = settings;
  run->input.start(settings.files);
  if (settings.editor != nullptr)
    run->input.standardInputFrom(settings.editor, settings.editorState);
  return runLoop();
}

int runConsoleOnText(std::string_view text, std::string* out, std::string* err, bool explain) {
  RunSettings settings;
  settings.explain = explain;
  return runConsoleOnText(text, out, err, settings);
}

int runConsoleOnText(std::string_view text, std::string* out, std::string* err,
                     const RunSettings& settings) {
  const auto memoryRun = std::make_unique<Run>();
  memoryRun->settings = settings;
  memoryRun->settings.files = {};
  memoryRun->input.fromMemory(text);
  Run* const previous = run;
  run = memoryRun.get();
  int status;
  {
    OutputToMemory output(out, err);
    status = runLoop();
  }
  run = previous;
  return status;
}

}  // namespace tfo
