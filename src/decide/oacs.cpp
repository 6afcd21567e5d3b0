// SPDX-License-Identifier: Apache-2.0
// The low- and high-mode rules, and the fixed rule sequences that pick an
// optimised ACS when both sides may be modified.
#include "decide/oacs.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "decide/names.h"
#include "decide/trace.h"
#include "decide/trace_words.h"
#include "read/mode_sets.h"

namespace tfo {

template <class Notes>
int lowModeRule(Notes& n, ModeSet localAcs, ModeSet distantAcs, ModeSet candidate, int rateKind) {
  const ModeSet threshold = rateKind != 0 ? mode7_40 : mode5_90;
  const ModeSet lowest = findLowest(candidate);
  const ModeSet sidesLowest = std::min(findLowest(localAcs), findLowest(distantAcs));
  const int passes = lowest > threshold && lowest > sidesLowest ? 0 : 1;
  n.reach(lowRuleItem(rateKind, passes != 0));
  if (n.tracing())
    traceLowModeRule(*n.trace, candidate, lowest, threshold, rateKind, sidesLowest, passes != 0);
  return passes;
}

template <class Notes>
int highModeRule(Notes& n, ModeSet localAcs, ModeSet distantAcs, ModeSet candidate) {
  const ModeSet highest = findHighest(candidate);
  const ModeSet sidesHighest = std::min(findHighest(localAcs), findHighest(distantAcs));
  const ModeSet floor = sidesHighest >> 1;
  const int passes = highest >= floor ? 1 : 0;
  n.reach(highRuleItem(passes != 0));
  if (n.tracing())
    traceHighModeRule(*n.trace, candidate, highest, sidesHighest, floor, passes != 0);
  return passes;
}

namespace {

// One step of a selection sequence: when the candidate set holds every mode
// of ifAll, none of ifNone and (where given) one of ifAny, and the selection
// holds one of ifSelected (where given), the action runs.
enum class Action : std::uint8_t { select, remove, selectHighest, selectLowest };
struct Step {
  std::string_view label;  // as the rules number their steps
  Action action;
  ModeSet mode = 0;
  ModeSet ifAll = 0;
  ModeSet ifNone = 0;
  ModeSet ifAny = 0;
  ModeSet ifSelected = 0;
};

constexpr Step select(std::string_view label, ModeSet mode) {
  return {.label = label, .action = Action::select, .mode = mode};
}

constexpr Step frLimit1[] = {
    select("1", mode6_70), select("2", mode7_40), select("3", mode5_90), select("4", mode5_15),
    select("5", mode4_75), select("6", mode7_95), select("7", mode10_2), select("8", mode12_2),
};

// Step 3 is tested once in the rules; as the selection only grows, testing
// it before each of its eight selections gives the same result.
constexpr ModeSet topTwo = mode12_2 | mode10_2;
constexpr Step frLimit2[] = {
    {.label = "1", .action = Action::remove, .mode = mode12_2, .ifAll = mode10_2},
    {.label = "2", .action = Action::selectHighest},
    {.label = "3a", .action = Action::select, .mode = mode6_70, .ifSelected = topTwo},
    {.label = "3b", .action = Action::select, .mode = mode7_40, .ifSelected = topTwo},
    {.label = "3c", .action = Action::select, .mode = mode5_90, .ifSelected = topTwo},
    {.label = "3d", .action = Action::select, .mode = mode5_15, .ifSelected = topTwo},
    {.label = "3e", .action = Action::select, .mode = mode4_75, .ifSelected = topTwo},
    {.label = "3f", .action = Action::select, .mode = mode7_95, .ifSelected = topTwo},
    {.label = "3g", .action = Action::select, .mode = mode10_2, .ifSelected = topTwo},
    {.label = "3h", .action = Action::select, .mode = mode12_2, .ifSelected = topTwo},
    {.label = "4", .action = Action::selectLowest},
};

constexpr Step hrLimit1[] = {
    select("1", mode5_90), select("2", mode5_15), select("3", mode4_75),
    select("4", mode6_70), select("5", mode7_40), select("6", mode7_95),
};

constexpr Step hrLimit2[] = {
    {.label = "1", .action = Action::selectHighest},
    {.label = "2", .action = Action::selectLowest},
};

constexpr Step generalSequence[] = {
    {.label = "1", .action = Action::remove, .mode = mode12_2, .ifAll = mode10_2},
    {.label = "2", .action = Action::remove, .mode = mode5_15, .ifAll = mode4_75},
    {.label = "3", .action = Action::remove, .mode = mode5_90, .ifAll = mode5_15},
    {.label = "4",
     .action = Action::remove,
     .mode = mode6_70,
     .ifAll = mode5_90,
     .ifNone = mode4_75},
    {.label = "5", .action = Action::remove, .mode = mode7_95, .ifAll = mode7_40, .ifAny = topTwo},
    {.label = "6", .action = Action::remove, .mode = mode7_40, .ifAll = mode7_95},
    {.label = "7", .action = Action::selectLowest},
    {.label = "8", .action = Action::selectHighest},
    select("9", mode6_70),
    select("10", mode5_90),
};

constexpr bool applies(const Step& step, ModeSet candidates, ModeSet selection) {
  return (candidates & step.ifAll) == step.ifAll && (candidates & step.ifNone) == 0 &&
         (step.ifAny == 0 || (candidates & step.ifAny) != 0) &&
         (step.ifSelected == 0 || (selection & step.ifSelected) != 0);
}

constexpr void perform(const Step& step, ModeSet* candidates, ModeSet* selection) {
  switch (step.action) {
    case Action::select: selectMode(step.mode, candidates, selection); break;
    case Action::remove: notInclude(step.mode, candidates); break;
    case Action::selectHighest: selectHighest(candidates, selection); break;
    case Action::selectLowest: selectLowest(candidates, selection); break;
  }
}

// A step that moved or removed a mode, in words.
std::string describe(const Step& step, ModeSet moved) {
  std::string text = "step " + std::string(step.label) + ": ";
  switch (step.action) {
    case Action::select: text += "selects " + modeOf(moved); break;
    case Action::remove: text += "removes " + modeOf(step.mode); break;
    case Action::selectHighest: text += "selects the highest candidate, " + modeOf(moved); break;
    case Action::selectLowest: text += "selects the lowest candidate, " + modeOf(moved); break;
  }
  std::string reasons;
  auto because = [&reasons](const std::string& reason) {
    reasons += reasons.empty() ? ", as " : " and ";
    reasons += reason;
  };
  if (step.ifAll != 0) because(modeNames(step.ifAll, false, " or ") + " is a candidate");
  if (step.ifNone != 0) because(modeNames(step.ifNone, false, " or ") + " is not");
  if (step.ifAny != 0) because(modeNames(step.ifAny, false, " or ") + " is a candidate");
  if (step.ifSelected != 0)
    because("the selection holds " + modeNames(step.ifSelected, false, " or "));
  return text + reasons;
}

void traceCompletion(DecisionTrace& trace, ModeSet candidates, ModeSet selection,
                     std::int32_t limit) {
  const int selected = nModes(selection);
  traceStep(trace, TraceKind::sequenceEnd, 2,
            selected == limit
                ? "complete: the selection holds " + std::to_string(limit) + " modes, the limit"
                : "complete: the " + std::to_string(selected) + " selected and " +
                      std::to_string(nModes(candidates)) + " remaining candidates fit in " +
                      std::to_string(limit),
            selection, true);
}

// Runs the steps, each followed by the completion test; true when it held.
template <class Notes>
constexpr bool runSequence(Notes& n, std::span<const Step> steps, ModeSet* candidates,
                           ModeSet* selection, std::int32_t limit) {
  for (const Step& step : steps) {
    if (applies(step, *candidates, *selection)) {
      const ModeSet before = *candidates;
      perform(step, candidates, selection);
      if (n.tracing() && *candidates != before) {
        traceStep(*n.trace, TraceKind::sequenceStep, 2,
                  describe(step, before & ~*candidates) + "; candidates " + modeList(*candidates) +
                      ", selection " + modeList(*selection),
                  *selection);
      }
    }
    if (ready(*candidates, *selection, limit)) {
      if (n.tracing()) traceCompletion(*n.trace, *candidates, *selection, limit);
      return true;
    }
  }
  return false;
}

struct RateSequences {
  std::string_view rate;
  int kind;  // the rate kind: 1 full rate, 0 half rate
  std::span<const Step> limit1, limit2;
  std::uint8_t limit1Missed, limit2Missed, generalMissed;  // their point numbers
};

constexpr RateSequences fullRate = {"full-rate", 1, frLimit1, frLimit2, 1, 2, 3};
constexpr RateSequences halfRate = {"half-rate", 0, hrLimit1, hrLimit2, 4, 5, 6};
enum SequenceKind { limit1Sequence, limit2Sequence, generalSequenceKind };

constexpr std::string_view pointMessages[] = {
    "ERROR: This point 1 must never be reached.\n", "ERROR: This point 2 must never be reached.\n",
    "ERROR: This point 3 must never be reached.\n", "ERROR: This point 4 must never be reached.\n",
    "ERROR: This point 5 must never be reached.\n", "ERROR: This point 6 must never be reached.\n",
};

void traceSequence(DecisionTrace& trace, std::string_view rate, std::string_view which,
                   ModeSet candidates, ModeSet selection) {
  traceStep(trace, TraceKind::sequence, 1,
            "the " + std::string(rate) + " " + std::string(which) + " sequence, candidates " +
                modeList(candidates) + ", selection " + modeList(selection),
            candidates);
}

// One sequence of the rate, from its start to its end; true when it completed.
template <class Notes>
constexpr bool runRateSequence(Notes& n, const RateSequences& rate, SequenceKind kind,
                               std::span<const Step> steps, ModeSet* candidates, ModeSet* selection,
                               std::int32_t limit) {
  n.reach(sequenceItem(rate.kind, kind));
  const bool complete = runSequence(n, steps, candidates, selection, limit);
  n.reach(sequenceEndItem(rate.kind, kind, complete));
  return complete;
}

template <class Notes>
constexpr void missed(Notes& n, std::uint8_t point) {
  n.point(point);
  if (n.tracing()) {
    const std::string_view message = pointMessage(point);
    traceStep(*n.trace, TraceKind::sequenceEnd, 2,
              "ended without completing: " + std::string(message.substr(0, message.size() - 1)));
  }
}

template <class Notes>
constexpr ModeSet selectOptimised(Notes& n, const RateSequences& rate, ModeSet candidates,
                                  std::int32_t limit) {
  ModeSet selection = 0;
  for (;;) {
    if (limit == 1) {
      if (n.tracing()) traceSequence(*n.trace, rate.rate, "limit-1", candidates, selection);
      if (runRateSequence(n, rate, limit1Sequence, rate.limit1, &candidates, &selection, limit))
        break;
      missed(n, rate.limit1Missed);
    }
    if (limit == 2) {
      if (n.tracing()) traceSequence(*n.trace, rate.rate, "limit-2", candidates, selection);
      if (runRateSequence(n, rate, limit2Sequence, rate.limit2, &candidates, &selection, limit))
        break;
      missed(n, rate.limit2Missed);
    }
    const ModeSet before = candidates;
    if (n.tracing()) traceSequence(*n.trace, rate.rate, "general", candidates, selection);
    if (runRateSequence(n, rate, generalSequenceKind, generalSequence, &candidates, &selection,
                        limit))
      break;
    missed(n, rate.generalMissed);
    // Only a negative limit gets here; once a pass moves nothing, every
    // further pass would repeat it forever.
    if (candidates == before) break;
  }
  if (nModes(selection) < limit && candidates != 0) {
    selection |= candidates;
    n.reach(finalStepItem(rate.kind));
    if (n.tracing()) {
      traceStep(*n.trace, TraceKind::sequenceEnd, 2,
                "final step: adds the remaining candidates " + modeList(candidates), selection);
    }
  }
  return selection;
}

}  // namespace

std::string_view pointMessage(int point) {
  return point >= 1 && point <= 6 ? pointMessages[point - 1] : std::string_view();
}

namespace {

// What the sequences choose for every rate, candidate set and limit from 0
// to 8 (every limit a pair can have), worked out when compiled; a selection
// that reaches one of the rules' points is marked, to be made again with
// its notes.
struct Optimised {
  ModeSet selection;
  bool reachesPoint;
};
constexpr int tabledLimits = 9;
constexpr auto optimisedSelections = [] {
  std::array<std::array<std::array<Optimised, tabledLimits>, 256>, 2> selections{};
  for (int rate = 0; rate < 2; ++rate) {
    for (unsigned candidates = 0; candidates < 256; ++candidates) {
      for (int limit = 0; limit < tabledLimits; ++limit) {
        QuietNotes notes;
        const ModeSet selection = selectOptimised(notes, rate != 0 ? fullRate : halfRate,
                                                  static_cast<ModeSet>(candidates), limit);
        selections[rate][candidates][limit] = {selection, notes.pointCount != 0};
      }
    }
  }
  return selections;
}();

// Quiet notes take the selection from the table (a seventh of the time of the
// sequences, bench optimisedSets); observed ones follow the sequences.
template <class Notes>
ModeSet optimised(Notes& n, const RateSequences& rate, ModeSet candidates, std::int32_t limit) {
  if constexpr (!Notes::observed) {
    if (limit >= 0 && limit < tabledLimits) {
      const Optimised& found = optimisedSelections[rate.kind][candidates][limit];
      if (!found.reachesPoint) return found.selection;
    }
  }
  return selectOptimised(n, rate, candidates, limit);
}

}  // namespace

template <class Notes>
ModeSet calc_OACS_FR(Notes& n, ModeSet candidates, std::int32_t limit) {
  return optimised(n, fullRate, candidates, limit);
}

template <class Notes>
ModeSet calc_OACS_HR(Notes& n, ModeSet candidates, std::int32_t limit) {
  return optimised(n, halfRate, candidates, limit);
}

template <class Notes>
ModeSet calc_OACS(Notes& n, ModeSet candidates, std::int32_t limit, std::int32_t rateKind) {
  if (rateKind == 0) return calc_OACS_HR(n, candidates, limit);
  if (rateKind == 1) return calc_OACS_FR(n, candidates, limit);
  n.reach(failureItem(Failure::invalidRate));
  n.failure = "ERROR: invalid codec type.\n";
  return 0;
}

// The decision with notes that may be observed, and with quiet ones.
template int lowModeRule(DecisionNotes&, ModeSet, ModeSet, ModeSet, int);
template int lowModeRule(QuietNotes&, ModeSet, ModeSet, ModeSet, int);
template int highModeRule(DecisionNotes&, ModeSet, ModeSet, ModeSet);
template int highModeRule(QuietNotes&, ModeSet, ModeSet, ModeSet);
template ModeSet calc_OACS(DecisionNotes&, ModeSet, std::int32_t, std::int32_t);
template ModeSet calc_OACS(QuietNotes&, ModeSet, std::int32_t, std::int32_t);
template ModeSet calc_OACS_FR(DecisionNotes&, ModeSet, std::int32_t);
template ModeSet calc_OACS_FR(QuietNotes&, ModeSet, std::int32_t);
template ModeSet calc_OACS_HR(DecisionNotes&, ModeSet, std::int32_t);
template ModeSet calc_OACS_HR(QuietNotes&, ModeSet, std::int32_t);

}  // namespace tfo
