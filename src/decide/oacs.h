// SPDX-License-Identifier: Apache-2.0
// The low- and high-mode rules, and the fixed rule sequences that pick an
// optimised ACS when both sides may be modified. Defined here, for either
// kind of notes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "decide/items.h"
#include "decide/trace.h"
#include "read/mode_sets.h"
#include "tfo/tfo.h"

namespace tfo {

template <class Notes>
constexpr int lowModeRule(Notes& n, ModeSet localAcs, ModeSet distantAcs, ModeSet candidate,
                          int rateKind) {
  const ModeSet threshold = rateKind != 0 ? mode7_40 : mode5_90;
  const ModeSet lowest = findLowest(candidate);
  const ModeSet sidesLowest = std::min(findLowest(localAcs), findLowest(distantAcs));
  const int passes = lowest > threshold && lowest > sidesLowest ? 0 : 1;
  n.reach(lowRuleItem(rateKind, passes != 0));
  n.note(StepKind::lowModeRule, nullptr, 0, passes != 0, candidate, lowest, threshold, rateKind,
         sidesLowest);
  return passes;
}

template <class Notes>
constexpr int highModeRule(Notes& n, ModeSet localAcs, ModeSet distantAcs, ModeSet candidate) {
  const ModeSet highest = findHighest(candidate);
  const ModeSet sidesHighest = std::min(findHighest(localAcs), findHighest(distantAcs));
  const ModeSet floor = sidesHighest >> 1;
  const int passes = highest >= floor ? 1 : 0;
  n.reach(highRuleItem(passes != 0));
  n.note(StepKind::highModeRule, nullptr, 0, passes != 0, candidate, highest, sidesHighest, floor);
  return passes;
}

// One step of a selection sequence: when the candidate set holds every mode
// of ifAll, none of ifNone and (where given) one of ifAny, and the selection
// holds one of ifSelected (where given), the action runs.
enum class Action : std::uint8_t { select, remove, selectHighest, selectLowest };
struct SequenceStep {
  std::string_view label;  // as the rules number their steps
  Action action;
  ModeSet mode = 0;
  ModeSet ifAll = 0;
  ModeSet ifNone = 0;
  ModeSet ifAny = 0;
  ModeSet ifSelected = 0;
};

namespace sequences {

constexpr SequenceStep select(std::string_view label, ModeSet mode) {
  return {.label = label, .action = Action::select, .mode = mode};
}

inline constexpr SequenceStep frLimit1[] = {
    select("1", mode6_70), select("2", mode7_40), select("3", mode5_90), select("4", mode5_15),
    select("5", mode4_75), select("6", mode7_95), select("7", mode10_2), select("8", mode12_2),
};

// Step 3 is tested once in the rules; as the selection only grows, testing
// it before each of its eight selections gives the same result.
inline constexpr ModeSet topTwo = mode12_2 | mode10_2;
inline constexpr SequenceStep frLimit2[] = {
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

inline constexpr SequenceStep hrLimit1[] = {
    select("1", mode5_90), select("2", mode5_15), select("3", mode4_75),
    select("4", mode6_70), select("5", mode7_40), select("6", mode7_95),
};

inline constexpr SequenceStep hrLimit2[] = {
    {.label = "1", .action = Action::selectHighest},
    {.label = "2", .action = Action::selectLowest},
};

inline constexpr SequenceStep general[] = {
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

constexpr bool applies(const SequenceStep& step, ModeSet candidates, ModeSet selection) {
  return (candidates & step.ifAll) == step.ifAll && (candidates & step.ifNone) == 0 &&
         (step.ifAny == 0 || (candidates & step.ifAny) != 0) &&
         (step.ifSelected == 0 || (selection & step.ifSelected) != 0);
}

constexpr void perform(const SequenceStep& step, ModeSet* candidates, ModeSet* selection) {
  switch (step.action) {
    case Action::select: selectMode(step.mode, candidates, selection); break;
    case Action::remove: notInclude(step.mode, candidates); break;
    case Action::selectHighest: selectHighest(candidates, selection); break;
    case Action::selectLowest: selectLowest(candidates, selection); break;
  }
}

// Runs the steps, each followed by the completion test; true when it held.
template <class Notes>
constexpr bool run(Notes& n, std::span<const SequenceStep> steps, ModeSet* candidates,
                   ModeSet* selection, std::int32_t limit) {
  for (const SequenceStep& step : steps) {
    if (applies(step, *candidates, *selection)) {
      const ModeSet before = *candidates;
      perform(step, candidates, selection);
      if (*candidates != before)
        n.noteSequenceStep(&step, before & ~*candidates, *candidates, *selection);
    }
    if (ready(*candidates, *selection, limit)) {
      n.note(StepKind::completion, nullptr, 0, false, *candidates, *selection, limit);
      return true;
    }
  }
  return false;
}

enum Kind { limit1Sequence, limit2Sequence, generalSequence };

struct OfRate {
  int rateKind;  // as rateKind() gives it: 1 full rate, 0 half rate
  std::span<const SequenceStep> limit1, limit2;
  std::uint8_t limit1Missed, limit2Missed, generalMissed;  // their point numbers
};

inline constexpr OfRate fullRate = {1, frLimit1, frLimit2, 1, 2, 3};
inline constexpr OfRate halfRate = {0, hrLimit1, hrLimit2, 4, 5, 6};

// One sequence of the rate, from its start to its end; true when it completed.
template <class Notes>
constexpr bool runOfRate(Notes& n, const OfRate& rate, Kind kind,
                         std::span<const SequenceStep> steps, ModeSet* candidates,
                         ModeSet* selection, std::int32_t limit) {
  n.reach(sequenceItem(rate.rateKind, kind));
  n.note(StepKind::sequence, nullptr, rate.rateKind, false, kind, *candidates, *selection);
  const bool complete = run(n, steps, candidates, selection, limit);
  n.reach(sequenceEndItem(rate.rateKind, kind, complete));
  return complete;
}

template <class Notes>
constexpr void missed(Notes& n, std::uint8_t point) {
  n.point(point);
  n.note(StepKind::missed, nullptr, point);
}

// Out of line: inlined, its loop weighs on the table's quick way (the largest
// search 64.4 M against 60.9 M instructions).
template <class Notes>
[[gnu::noinline]] constexpr ModeSet selectOptimised(Notes& n, const OfRate& rate,
                                                    ModeSet candidates, std::int32_t limit) {
  ModeSet selection = 0;
  for (;;) {
    if (limit == 1) {
      if (runOfRate(n, rate, limit1Sequence, rate.limit1, &candidates, &selection, limit)) break;
      missed(n, rate.limit1Missed);
    }
    if (limit == 2) {
      if (runOfRate(n, rate, limit2Sequence, rate.limit2, &candidates, &selection, limit)) break;
      missed(n, rate.limit2Missed);
    }
    const ModeSet before = candidates;
    if (runOfRate(n, rate, generalSequence, general, &candidates, &selection, limit)) break;
    missed(n, rate.generalMissed);
    // Only a negative limit gets here; once a pass moves nothing, every
    // further pass would repeat it forever.
    if (candidates == before) break;
  }
  if (nModes(selection) < limit && candidates != 0) {
    selection |= candidates;
    n.reach(finalStepItem(rate.rateKind));
    n.note(StepKind::finalStep, nullptr, 0, false, candidates, selection);
  }
  return selection;
}

// What the sequences choose for every rate, candidate set and limit from 0
// to 8 (every limit a pair can have), worked out when compiled (oacs.cpp); a
// selection that reaches one of the rules' points is marked, to be made
// again with its notes.
struct Optimised {
  ModeSet selection;
  bool reachesPoint;
};
inline constexpr int tabledLimits = 9;
using OptimisedTable = std::array<std::array<std::array<Optimised, tabledLimits>, 256>, 2>;
extern const OptimisedTable optimisedSelections;

// Quiet notes take the selection from the table (a seventh of the time of the
// sequences, bench optimisedSets); observed ones follow the sequences.
template <class Notes>
constexpr ModeSet optimised(Notes& n, const OfRate& rate, ModeSet candidates, std::int32_t limit) {
  if constexpr (!Notes::observed) {
    if (limit >= 0 && limit < tabledLimits) {
      const Optimised& found = optimisedSelections[rate.rateKind][candidates][limit];
      if (!found.reachesPoint) return found.selection;
    }
  }
  return selectOptimised(n, rate, candidates, limit);
}

}  // namespace sequences

// The optimised ACS chosen from the candidates with at most limit modes, by
// the half-rate (rateKind 0) or full-rate (1) rules. Any other rate kind is
// an internal failure, noted in the notes, with no mode chosen.
template <class Notes>
ModeSet calc_OACS_FR(Notes& n, ModeSet candidates, std::int32_t limit) {
  return sequences::optimised(n, sequences::fullRate, candidates, limit);
}
template <class Notes>
ModeSet calc_OACS_HR(Notes& n, ModeSet candidates, std::int32_t limit) {
  return sequences::optimised(n, sequences::halfRate, candidates, limit);
}
template <class Notes>
ModeSet calc_OACS(Notes& n, ModeSet candidates, std::int32_t limit, std::int32_t rateKind) {
  if (rateKind == 0) return calc_OACS_HR(n, candidates, limit);
  if (rateKind == 1) return calc_OACS_FR(n, candidates, limit);
  n.reach(failureItem(Failure::invalidRate));
  n.failure = "ERROR: invalid codec type.\n";
  return 0;
}

// The message of a point of the sequences that the rules never reach, 1 to 6,
// with its line end.
std::string_view pointMessage(int point);

}  // namespace tfo
