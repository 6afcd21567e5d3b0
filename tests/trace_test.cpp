// SPDX-License-Identifier: Apache-2.0
// The trace comes from the decision itself: it never changes a decision, and
// what it records agrees with what the decision computed.
#include "decide/trace.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "decide/names.h"
#include "decide/pair_classes.h"
#include "decide/tfo_decision.h"
#include "preferred_lines.h"
#include "tfo/tfo.h"

namespace tfo {
namespace {

// The set of the last step of the kind whose text begins with the prefix.
bool lastSet(const DecisionTrace& trace, TraceKind kind, std::string_view prefix, ModeSet* set) {
  for (auto step = trace.steps.rbegin(); step != trace.steps.rend(); ++step) {
    if (step->kind == kind && step->text.starts_with(prefix)) {
      *set = step->set;
      return true;
    }
  }
  return false;
}

// The set of the last computed set whose words name the result.
bool lastSetNaming(const DecisionTrace& trace, std::string_view result, ModeSet* set) {
  for (auto step = trace.steps.rbegin(); step != trace.steps.rend(); ++step) {
    if (step->kind == TraceKind::sets && step->text.find(result) != std::string::npos) {
      *set = step->set;
      return true;
    }
  }
  return false;
}

const char* const explicitLines[] = {
    "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n",
    "HR_AMR ---xxx-x --xxxxxx 4 y HR_AMR --xx-x-x --xxxxxx 4 y",  // half-rate sequences
    "HR_AMR -----x-x --xxxxxx 2 y FR_AMR -----x-x xxxxxxxx 2 y",  // half rate, limit 2
    "FR_AMR -----x-- xxxxxxxx 1 y FR_AMR ----x--- xxxxxxxx 1 y",  // full rate, limit 1
    "FR_AMR ---xxx-x ---xxx-x 4 n FR_AMR x--x-x-x x--x-x-x 4 y",  // distant adapts, cut
    "FR_AMR -----x-x ---xxx-x 2 y FR_AMR ---xxx-x ---xxx-x 4 n",  // over cMACS, cut
    "UMTS_AMR x----x-x x----x-x 3 n UMTS_AMR x--x-x-x x--x-x-x 4 n",
    "UMTS_AMR ------x- ------x- 1 y UMTS_AMR_2 ---xxx-x xxxxxx-x 4 y",
    "UMTS_AMR_2 xxxxxxxx xxxxxxxx 8 y OHR_AMR x-x--x-x xxxxxxxx 4 y",
    "UMTS_AMR ------x- ------x- 1 y UMTS_AMR_2 x------- x------- 1 n",  // local finds no mode
    "UMTS_AMR x------- x------- 1 n UMTS_AMR_2 ------x- ------x- 1 y",  // distant finds none
};

// The row of the AMR verdict chain that each verdict comes from.
char amrRow(Verdict verdict) {
  switch (verdict) {
    case Verdict::amrSameAcs: return 'a';
    case Verdict::amrFrHrMatching: return 'b';
    case Verdict::amrMismatchResolution:
    case Verdict::amrVariousReasons: return 'c';
    case Verdict::amrImmediate: return 'd';
    case Verdict::amrThenOptimisation: return 'e';
    default: return 'f';
  }
}

void expectTraceAgrees(const std::string& line) {
  SCOPED_TRACE(line);
  const LineOutcome input = readLine(line);
  ASSERT_EQ(input.kind, LineKind::accepted);
  DecisionTrace trace;
  const Decision traced = decidePair(input.pair, &trace);
  const Decision plain = decidePair(input.pair);
  // Recording changes nothing.
  EXPECT_EQ(traced.verdict, plain.verdict);
  EXPECT_EQ(traced.result.iACS, plain.result.iACS);
  EXPECT_EQ(traced.result.oACS, plain.result.oACS);
  EXPECT_EQ(traced.result.cSCS, plain.result.cSCS);
  EXPECT_EQ(traced.tableText(), plain.tableText());

  ASSERT_GE(trace.steps.size(), 2u);
  EXPECT_EQ(trace.steps.front().kind, TraceKind::pairClass);
  EXPECT_EQ(trace.steps.back().kind, TraceKind::verdict);
  // The verdict step says the verdict: its last line, trimmed, ends it.
  std::string last(traced.printedVerdict());
  while (!last.empty() && (last.back() == '\n' || last.back() == ' ')) last.pop_back();
  last = last.substr(last.rfind('\n') + 1);
  while (!last.empty() && last.front() == ' ') last.erase(0, 1);
  EXPECT_TRUE(trace.steps.back().text.ends_with(last)) << trace.steps.back().text;

  const PairClass kind = pairClass(input.pair.l_Type, input.pair.d_Type);
  if (kind == PairClass::equalGsm || kind == PairClass::other) return;
  // Every pair with a table says how its oACS came about, ending on its value.
  ModeSet set;
  ASSERT_TRUE(lastSetNaming(trace, "oACS", &set)) << trace.text();
  EXPECT_EQ(set, traced.result.oACS) << trace.text();
  if (kind != PairClass::amr && kind != PairClass::umtsAmr) return;
  ASSERT_TRUE(lastSet(trace, TraceKind::sets, "cSCS = ", &set));
  EXPECT_EQ(set, traced.result.cSCS);
  ASSERT_TRUE(lastSet(trace, TraceKind::sets, "oACS = ", &set));
  EXPECT_EQ(set, traced.result.oACS);
  if (kind != PairClass::amr) return;
  ASSERT_TRUE(lastSet(trace, TraceKind::sets, "iACS = ", &set));
  EXPECT_EQ(set, traced.result.iACS);
  // The iACS cut ends where its last removal left the candidate.
  std::size_t cut = 0;
  while (!(trace.steps[cut].kind == TraceKind::cut)) ++cut;
  ModeSet afterRemovals = trace.steps[cut].set;
  for (std::size_t i = cut + 1; trace.steps[i].kind == TraceKind::removal; ++i)
    afterRemovals = trace.steps[i].set;
  EXPECT_EQ(afterRemovals, traced.result.iACS);
  // The verdict tests: every row before the one that matched says no.
  const char matched = amrRow(*traced.verdict);
  for (const TraceStep& step : trace.steps) {
    if (step.kind != TraceKind::test || step.depth != 1) continue;
    const char row = step.text[0];
    EXPECT_EQ(step.held, row == matched) << step.text;
    EXPECT_LE(row, matched) << step.text;
  }
}

TEST(Trace, AgreesOnEveryPairOfPreferredConfigurations) {
  for (const std::string& line : preferredLines(0, 15)) {
    if (readLine(line).kind != LineKind::accepted) continue;
    expectTraceAgrees(line);
    if (HasFailure()) return;
  }
}

// Every verdict of a pair with a table is among the lines the trace is
// checked on, so that each way to oACS is seen stated.
TEST(Trace, CheckedOnEveryVerdictWithATable) {
  std::vector<std::string> lines = preferredLines(0, 15);
  lines.insert(lines.end(), std::begin(explicitLines), std::end(explicitLines));
  std::array<bool, verdictCount> seen{};
  for (const std::string& line : lines) {
    const LineOutcome input = readLine(line);
    if (input.kind != LineKind::accepted) continue;
    const Decision decision = decidePair(input.pair);
    if (decision.verdict) seen[static_cast<int>(*decision.verdict)] = true;
  }
  for (int v = 0; v < verdictCount; ++v) {
    const auto verdict = static_cast<Verdict>(v);
    if (verdict == Verdict::gsmImmediate || verdict == Verdict::notPossible) continue;
    EXPECT_TRUE(seen[v]) << verdictId(verdict);
  }
}

TEST(Trace, AgreesOnExplicitPairs) {
  for (const char* line : explicitLines) expectTraceAgrees(line);
}

TEST(Trace, RecordedOnlyWhereItIsHandedIn) {
  DecisionTrace trace;
  const TfoConfig pair = readLine("FR_AMR 11 FR_AMR 13").pair;
  static_cast<void>(decidePair(pair, &trace));
  const std::size_t recorded = trace.steps.size();
  EXPECT_GT(recorded, 10u);
  static_cast<void>(decidePair(pair));
  EXPECT_EQ(trace.steps.size(), recorded);
}

// tfo-explain prints what tfo prints, with a "Why:" block after each pair.
TEST(Trace, ExplainAddsOnlyTheWhyBlocks) {
  std::string input;
  for (const char* line : {"FR_AMR 1 FR_AMR 10", "; comment", "UMTS_AMR 11 UMTS_AMR_2 13",
                           "bad line", "UMTS_AMR_WB 3 UMTS_AMR_WB 5", "GSM_FR 1 GSM_FR 1", "h",
                           "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n"}) {
    input += line;
    input += '\n';
  }
  std::string plain, plainErr, explained, explainedErr;
  runConsoleOnText(input, &plain, &plainErr);
  runConsoleOnText(input, &explained, &explainedErr, {.explain = true});
  EXPECT_EQ(explainedErr, plainErr);
  std::string stripped;
  int blocks = 0;
  for (std::size_t at = 0; at < explained.size();) {
    const std::size_t why = explained.find("\nWhy:\n", at);
    if (why == std::string::npos) {
      stripped += explained.substr(at);
      break;
    }
    stripped += explained.substr(at, why - at);
    ++blocks;
    // The block is its heading and the indented lines of the trace.
    at = why + 6;
    while (explained.compare(at, 2, "  ") == 0) at = explained.find('\n', at) + 1;
  }
  EXPECT_EQ(blocks, 5);
  EXPECT_EQ(stripped, plain);
}

TEST(Trace, NamesModesOfBothFamilies) {
  EXPECT_EQ(modeList(0x95), "{12.2, 7.40, 5.90, 4.75}");
  EXPECT_EQ(modeList(0x13, true), "{23.85, 8.85, 6.60}");
  EXPECT_EQ(modeList(0), "{}");
  EXPECT_EQ(modeOf(0), "none");
  EXPECT_EQ(typeName(UMTS_AMR_WB), "UMTS_AMR-WB");
}

}  // namespace
}  // namespace tfo
