// SPDX-License-Identifier: Apache-2.0
// The pieces for other front ends are what the console prints, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "preferred_lines.h"
#include "tfo/tfo.h"

namespace tfo {
namespace {

struct ConsoleRun {
  std::string out, err;
};

ConsoleRun console(const std::string& input) {
  ConsoleRun run;
  runConsoleOnText(input, &run.out, &run.err);
  return run;
}

// What the console prints for one accepted line, from the library's pieces.
std::string expectedConsoleOutput(const Decision& decision) {
  static const std::string empty = console("").out;  // help, prompt, banner
  static const std::size_t bannerSize = 3 * 76;
  static const std::string start = empty.substr(0, empty.size() - bannerSize);
  static const std::string banner = empty.substr(empty.size() - bannerSize);
  static const std::string prompt = " \nYour input, please; (e=exit h=help ;=comment):\n\n";
  const std::string separator = std::string(69, '-') + " \n==> ";
  return start + separator + decision.printedVerdict() + std::string(decision.tableText()) +
         prompt + banner;
}

void expectSameAsConsole(const std::string& line) {
  const LineOutcome outcome = readLine(line);
  const ConsoleRun run = console(line + "\n");
  if (outcome.kind == LineKind::accepted) {
    EXPECT_EQ(run.out, expectedConsoleOutput(decidePair(outcome.pair))) << line;
    EXPECT_EQ(run.err, "") << line;
  } else {
    ASSERT_EQ(outcome.kind, LineKind::refused) << line;
    EXPECT_EQ(run.err, outcome.message) << line;
  }
}

TEST(Library, HelpExampleLines) {
  const char* const lines[] = {
      "GSM_EFR     1                        GSM_EFR    1",
      "FR_AMR      12                       HR_AMR     10",
      "FR_AMR      x--x-x-x xxxxxxxx 4 y    HR_AMR     ---x-x-x --xxxxxx 3 n",
      "UMTS_AMR    x------- xxxxxxxx 1 n    UMTS_AMR_2 x------- xxxxxxxx 1 n",
      "UMTS_AMR_2  1                        HR_AMR     ---x-x-x --xxxxxx 3 n",
      "UMTS_AMR-WB 5                        FR_AMR-WB  0",
  };
  for (const char* line : lines) {
    ASSERT_EQ(readLine(line).kind, LineKind::accepted) << line;
    expectSameAsConsole(line);
  }
}

TEST(Library, EveryPairOfPreferredConfigurations) {
  int accepted = 0;
  for (const std::string& line : preferredLines(0, 16)) {
    if (readLine(line).kind == LineKind::accepted) ++accepted;
    expectSameAsConsole(line);
    if (HasFailure()) return;
  }
  EXPECT_EQ(accepted, 137 * 137);  // numbers 0 to 16 on each side
}

TEST(Library, DecisionGivesTheComputedSets) {
  const Decision decision = decidePair(readLine("FR_AMR 11 FR_AMR 13").pair);
  EXPECT_EQ(decision.verdict, Verdict::amrThenOptimisation);
  EXPECT_EQ(decision.printedVerdict(),
            "Immediate TFO on iACS, then Codec Mode Optimization to oACS.\n\n");
  EXPECT_EQ(decision.result.iACS, 0x0D);
  EXPECT_EQ(decision.result.oACS, 0x4D);
  EXPECT_EQ(decision.result.cSCS, 0xFD);
  EXPECT_EQ(decidePair(readLine("GSM_FR 1 GSM_FR 1").pair).tableText(), "");
  EXPECT_EQ(readLine("FR_AMR 16 FR_AMR 1").message,
            "\a\aERROR in local Codec Type: This Preferred Configuration is not allowed \n");
}

}  // namespace
}  // namespace tfo
