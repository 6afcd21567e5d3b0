// SPDX-License-Identifier: Apache-2.0
// What a decision notes beside its verdict: the typed steps it records when
// they are asked for (the trace's words are made from them afterwards, in
// trace_words), the items it reaches, the messages of the rules' unreachable
// points, and an internal consistency failure. The decision is handed its
// notes; nothing is global.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "decide/items.h"
#include "tfo/tfo.h"

namespace tfo {

// The kinds of step a decision records, each with what its words need.
enum class StepKind : std::uint8_t {
  pairClass,         // the pair's class
  verdict,           // code: the verdict
  testsHeading,      // the verdict tests start
  fixedWb,           // a fixed AMR-WB pair's sets
  adaptiveWbSets,    // an adaptive AMR-WB pair's iACS and cSCS
  nothingToModify,   // oACS = iACS
  wbOacs,            // an adaptive AMR-WB pair's oACS, as the test that held set it
  singleModeRule,    // the UMTS AMR pair's iACS
  bothAdaptChoice,   // both UMTS sides adapt: the single mode is chosen from cSCS
  singleModeChosen,  // and this one, oACS, was (or none)
  immediateCut,      // the common ACS is cut to iACS
  iacs,              // the immediate ACS is known
  oacs,              // the optimised ACS is known
  cut,               // values: candidate, local flag, distant flag, local set, distant set, limit
  bothSidesWay,      // code: the rate kind
  neitherSideWay,    // values: the common ACS; flag: a lower part of both
  oneSideWay,        // code: 1 when the local side adapts; values: fixed ACS, supported, common
  noFrHrMatching,    // flag: a pair of FR-HR matching types (then iACS is empty)
  lowModeRule,       // values: candidate, lowest, threshold, rate kind, sides' lowest
  highModeRule,      // values: candidate, highest, sides' highest, floor
  test,              // code: the check; flag: its outcome
  testHeading,       // code: the check, whose parts follow
  testOutcome,       // code: the check; flag: its outcome, once its parts are done
  sequence,          // code: the rate kind; values: which sequence, candidates, selection
  sequenceStep,      // rule: the step; values: the modes moved, candidates, selection
  completion,        // values: candidates, selection, limit
  missed,            // code: the point
  finalStep,         // values: the remaining candidates, the selection
};

struct SequenceStep;

// One step, with the pair as it stood then.
struct DecisionStep {
  StepKind kind;
  std::uint8_t code;
  bool flag;
  TfoConfig pair;
  std::array<int, 6> values;
  const SequenceStep* rule;
};

// The steps of one decision: most fit in the first few, kept in place, so
// that a traced decision allocates nothing; the rest go on in more.
struct DecisionSteps {
  std::array<DecisionStep, 48> first;
  std::size_t count = 0;
  std::vector<DecisionStep> more;

  void add(const DecisionStep& step) {
    if (count < first.size()) {
      first[count++] = step;
    } else {
      more.push_back(step);
    }
  }
};

// What a decision leaves beside its verdict.
struct DecisionEnd {
  // The point messages of the selection sequences, in the order they came:
  // the console prints them. No pair the input can give reaches one.
  std::array<std::uint8_t, 16> points;  // their numbers, 1 to 6
  std::size_t pointCount = 0;
  // A check that can only fail on an internal fault: the decision is void,
  // and the console ends the run with this message.
  std::string_view failure;

  constexpr void point(std::uint8_t number) {
    if (pointCount < points.size()) points[pointCount++] = number;
  }
  constexpr bool clean() const { return pointCount == 0 && failure.empty(); }
};

// Observed notes take the steps and a set of items reached when given; quiet
// ones never do, so that the decision made with them tests neither.
template <bool Observed>
struct BasicNotes : DecisionEnd {
  static constexpr bool observed = Observed;
  DecisionSteps* steps = nullptr;  // the steps are recorded here, when given
  ItemSet* reached = nullptr;      // the items reached are added here, when given

  constexpr void reach(int item) {
    if (Observed && reached != nullptr) [[unlikely]]
      reached->add(item);
  }
  // Records a step; the values are those its kind names.
  template <class... Values>
  constexpr void note(StepKind kind, const TfoConfig* pair, int code = 0, bool flag = false,
                      Values... values) {
    if constexpr (Observed) {
      if (steps == nullptr) return;
      steps->add({kind,
                  static_cast<std::uint8_t>(code),
                  flag,
                  pair != nullptr ? *pair : TfoConfig{},
                  {static_cast<int>(values)...},
                  nullptr});
    }
  }
  constexpr void noteSequenceStep(const SequenceStep* rule, ModeSet moved, ModeSet candidates,
                                  ModeSet selection) {
    if constexpr (Observed) {
      if (steps == nullptr) return;
      steps->add(
          {StepKind::sequenceStep, 0, false, TfoConfig{}, {moved, candidates, selection}, rule});
    }
  }
};
using DecisionNotes = BasicNotes<true>;
using QuietNotes = BasicNotes<false>;

// A test of a verdict chain: the item it reaches and its step; returns the outcome.
template <class Notes>
constexpr bool test(Notes& notes, Check check, bool outcome, const TfoConfig* c) {
  notes.reach(testItem(static_cast<int>(check), outcome));
  notes.note(StepKind::test, c, static_cast<int>(check), outcome);
  return outcome;
}
// A test whose parts are recorded under it: its heading comes first, and its
// outcome once the parts are done.
template <class Notes>
constexpr void testHeading(Notes& notes, Check check, const TfoConfig* c) {
  notes.note(StepKind::testHeading, c, static_cast<int>(check));
}
template <class Notes>
constexpr bool testOutcome(Notes& notes, Check check, bool outcome, const TfoConfig* c) {
  notes.reach(testItem(static_cast<int>(check), outcome));
  notes.note(StepKind::testOutcome, c, static_cast<int>(check), outcome);
  return outcome;
}

}  // namespace tfo
