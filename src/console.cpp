// SPDX-License-Identifier: Apache-2.0
// The console run: prompt, read, echo, settle both sides, decide, print,
// until "e" or the end of input.
#include "console.h"

#include <unistd.h>

#include <memory>
#include <string>

#include "explicit_config.h"
#include "line_input.h"
#include "output.h"
#include "presets.h"
#include "reader.h"
#include "table.h"
#include "texts.h"
#include "tfo_decision.h"
#include "trace.h"

namespace tfo {

namespace {

LineReader standardInput;
LineReader* input = &standardInput;

// The side's keyword looked up, then its configuration set, as the console
// does it: each refusal is printed where it is found.
int settleSide(const SideItems& side, const ScanItem* item, TfoConfig* config) {
  if (!setSideType(side, item, config)) {
    writeErr(side.unknown);
    return 0;
  }
  if (side.preferred) return setPreferredConfig(config, side.side, item[side.first].number);
  return setExplicitConfig(config, side.side, item[side.first].text, item[side.first + 1].text,
                           item[side.first + 2].number, item[side.first + 3].text[0]);
}

}  // namespace

int setPreferredConfig(TfoConfig* config, Side side, std::int32_t number) {
  const std::string_view refusal = preferredConfigRefusal(config, side, number);
  if (!refusal.empty()) writeErr(refusal);
  return refusal.empty() ? 1 : 0;
}

int setExplicitConfig(TfoConfig* config, Side side, std::string_view acsText,
                      std::string_view scsText, std::int32_t macs, char om) {
  const std::string_view refusal = explicitConfigRefusal(config, side, acsText, scsText, macs, om);
  if (!refusal.empty()) writeErr(refusal);
  return refusal.empty() ? 1 : 0;
}

int getInputData(TfoConfig* config, int* echoInput) {
  LineContext context;
  for (;;) {
    config->l_MACS = 0;
    config->oACS = config->cSCS = config->iACS = 0;
    writeOut(promptText);
    ScannedLine scanned;
    do {
      std::string_view line;
      if (!input->next(&line)) return 0;
      scanLine(line, &context, &scanned);
      if (scanned.kind == LineKind::comment) *echoInput = 1;
      if (*echoInput != 0) writeOut(line);
    } while (scanned.kind == LineKind::comment);
    switch (scanned.kind) {
      case LineKind::exit: writeOut(exitAcknowledged); return 0;
      case LineKind::help: helptext(); break;
      case LineKind::refused: writeErr(scanned.message); break;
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

int runLoop(bool explain) {
  TfoConfig config{};
  int echoInput = 0;
  helptext();
  while (getInputData(&config, &echoInput) != 0) {
    writeOut(separatorText);
    if (explain) {
      explainPair(&config);
      continue;
    }
    tfo_decision_main(&config);
    printData(&config);
  }
  writeOut(bannerText);
  flushOutput();
  return 0;
}

}  // namespace

int runConsole(bool explain) {
  standardInput.fromDescriptor(STDIN_FILENO);
  input = &standardInput;
  useStandardOutput();
  return runLoop(explain);
}

int runConsoleOnText(std::string_view text, std::string* out, std::string* err, bool explain) {
  const auto memoryInput = std::make_unique<LineReader>();
  memoryInput->fromMemory(text);
  LineReader* const previous = input;
  input = memoryInput.get();
  int status;
  {
    OutputToMemory output(out, err);
    status = runLoop(explain);
  }
  input = previous;
  return status;
}

}  // namespace tfo
