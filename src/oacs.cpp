// Mode-set primitives, the low- and high-mode rules, and the fixed rule
// sequences that pick an optimised ACS when both sides may be modified.
#include <algorithm>
#include <array>
#include <bit>
#include <span>

#include "tfo.h"

namespace tfo {

namespace {

// Chooses which modes of a candidate set form the optimised ACS under a limit on their number.
// calc_OACS picks the full- or half-rate tables, and selectOptimised runs them through
// runSequence, whose steps move modes from the candidates to the selection or drop them until
// ready reports that the outcome is settled. A mode is one bit and a higher mode a higher bit, so
// single modes compare as plain numbers. lowModeRule and highModeRule stand apart from the
// sequences and judge a given set against both sides.
constexpr auto modeCounts = [] {
  std::array<std::uint8_t, 256> counts{};
  for (int set = 0; set < 256; ++set)
    counts[set] = static_cast<std::uint8_t>(std::popcount(static_cast<unsigned>(set)));
  return counts;
}();

}  // namespace

// A table, as the machine need not have a popcount instruction.
int nModes(ModeSet set) { return modeCounts[set]; }

ModeSet findHighest(ModeSet set) { return static_cast<ModeSet>(std::bit_floor(set)); }

ModeSet findLowest(ModeSet set) { return static_cast<ModeSet>(set & -set); }

void selectMode(std::int32_t mode, ModeSet* candidates, ModeSet* selection) {
  // A mode that is not a candidate changes nothing, so the step tables may name absent modes, and
  // the 0 that stands for the highest or lowest of an empty set does no harm.
  if ((mode & *candidates) == 0) return;
  *candidates = static_cast<ModeSet>(*candidates & ~mode);
  *selection = static_cast<ModeSet>(*selection | mode);
}

void notInclude(std::int32_t mode, ModeSet* candidates) {
  *candidates = static_cast<ModeSet>(*candidates & ~mode);
}

void selectHighest(ModeSet* candidates, ModeSet* selection) {
  selectMode(findHighest(*candidates), candidates, selection);
}

void selectLowest(ModeSet* candidates, ModeSet* selection) {
  selectMode(findLowest(*candidates), candidates, selection);
}

int ready(ModeSet candidates, ModeSet selection, std::int32_t limit) {
  const std::int64_t selected = nModes(selection);
  if (selected == limit) return 1;
  return selected + nModes(candidates) <= limit ? 1 : 0;
}

int lowModeRule(ModeSet localAcs, ModeSet distantAcs, ModeSet candidate, int rateKind) {
  const unsigned threshold = rateKind != 0 ? mode7_40 : mode5_90;
  const unsigned lowest = findLowest(candidate);
  const unsigned sidesLowest = std::min(findLowest(localAcs), findLowest(distantAcs));
  // Refuses only a set that starts above both the threshold and the lower of the two sides' lowest
  // modes. At full rate, with sides starting at 4.75 and 6.70, a set starting at 7.95 gives 0; if
  // both sides start at 7.95 it gives 1.
  return lowest > threshold && lowest > sidesLowest ? 0 : 1;
}

int highModeRule(ModeSet localAcs, ModeSet distantAcs, ModeSet candidate) {
  const unsigned highest = findHighest(candidate);
  const unsigned sidesHighest = std::min(findHighest(localAcs), findHighest(distantAcs));
  // The shift allows one mode below the lower of the two sides' highest modes: with tops of 12.2
  // and 10.2 the bound is 0x40 >> 1 = 0x20, so a set topped by 7.95 passes and one topped by 7.40
  // does not.
  return highest >= sidesHighest >> 1 ? 1 : 0;
}

namespace {

// One step of a selection sequence: when the candidate set holds every mode
// of ifAll, none of ifNone and (where given) one of ifAny, and the selection
// holds one of ifSelected (where given), the action runs.
enum class Action : std::uint8_t { select, remove, selectHighest, selectLowest };
struct Step {
  Action action;
  ModeSet mode = 0;
  ModeSet ifAll = 0;
  ModeSet ifNone = 0;
  ModeSet ifAny = 0;
  ModeSet ifSelected = 0;
};

constexpr Step select(ModeSet mode) { return {.action = Action::select, .mode = mode}; }

constexpr Step frLimit1[] = {
    select(mode6_70), select(mode7_40), select(mode5_90), select(mode5_15),
    select(mode4_75), select(mode7_95), select(mode10_2), select(mode12_2),
};

// Step 3 is tested once in the rules; as the selection only grows, testing
// it before each of its eight selections gives the same result.
constexpr ModeSet topTwo = mode12_2 | mode10_2;
// With limit 2, candidates 10.2, 6.70 and 4.75 give 10.2 and 6.70. When the highest is below the
// top two, the conditional steps are skipped: 7.95, 6.70 and 4.75 give 7.95 and 4.75.
constexpr Step frLimit2[] = {
    {.action = Action::remove, .mode = mode12_2, .ifAll = mode10_2},
    {.action = Action::selectHighest},
    {.action = Action::select, .mode = mode6_70, .ifSelected = topTwo},
    {.action = Action::select, .mode = mode7_40, .ifSelected = topTwo},
    {.action = Action::select, .mode = mode5_90, .ifSelected = topTwo},
    {.action = Action::select, .mode = mode5_15, .ifSelected = topTwo},
    {.action = Action::select, .mode = mode4_75, .ifSelected = topTwo},
    {.action = Action::select, .mode = mode7_95, .ifSelected = topTwo},
    {.action = Action::select, .mode = mode10_2, .ifSelected = topTwo},
    {.action = Action::select, .mode = mode12_2, .ifSelected = topTwo},
    {.action = Action::selectLowest},
};

constexpr Step hrLimit1[] = {
    select(mode5_90), select(mode5_15), select(mode4_75),
    select(mode6_70), select(mode7_40), select(mode7_95),
};

constexpr Step hrLimit2[] = {
    {.action = Action::selectHighest},
    {.action = Action::selectLowest},
};

// The removals depend on their order: 5.90 goes only if 5.15 is still there, hence only without
// 4.75, and 7.40 only if 7.95 survived the step before. All eight modes with limit 4 lose 12.2,
// 5.15 and 7.95; then 4.75, 10.2, 6.70 and 5.90 are selected and 7.40 is left out.
constexpr Step generalSequence[] = {
    {.action = Action::remove, .mode = mode12_2, .ifAll = mode10_2},
    {.action = Action::remove, .mode = mode5_15, .ifAll = mode4_75},
    {.action = Action::remove, .mode = mode5_90, .ifAll = mode5_15},
    {.action = Action::remove, .mode = mode6_70, .ifAll = mode5_90, .ifNone = mode4_75},
    {.action = Action::remove, .mode = mode7_95, .ifAll = mode7_40, .ifAny = topTwo},
    {.action = Action::remove, .mode = mode7_40, .ifAll = mode7_95},
    {.action = Action::selectLowest},
    {.action = Action::selectHighest},
    select(mode6_70),
    select(mode5_90),
};

// A zero mask means no condition. For ifAll and ifNone the comparison then holds by itself, while
// ifAny and ifSelected need the explicit test, since an AND with 0 is never nonzero.
bool applies(const Step& step, ModeSet candidates, ModeSet selection) {
  return (candidates & step.ifAll) == step.ifAll && (candidates & step.ifNone) == 0 &&
         (step.ifAny == 0 || (candidates & step.ifAny) != 0) &&
         (step.ifSelected == 0 || (selection & step.ifSelected) != 0);
}

void perform(const Step& step, ModeSet* candidates, ModeSet* selection) {
  switch (step.action) {
    case Action::select: selectMode(step.mode, candidates, selection); break;
    case Action::remove: notInclude(step.mode, candidates); break;
    case Action::selectHighest: selectHighest(candidates, selection); break;
    case Action::selectLowest: selectLowest(candidates, selection); break;
  }
}

// Runs the steps, each followed by the completion test; true when it held.
bool runSequence(std::span<const Step> steps, ModeSet* candidates, ModeSet* selection,
                 std::int32_t limit) {
  for (const Step& step : steps) {
    if (applies(step, *candidates, *selection)) perform(step, candidates, selection);
    // Tested after skipped steps too, but not before the first step: at full rate with limit 2,
    // candidates 12.2 and 10.2 lose 12.2 first, and the result is 10.2 alone.
    if (ready(*candidates, *selection, limit)) return true;
  }
  return false;
}

struct RateSequences {
  std::span<const Step> limit1, limit2;
  std::string_view limit1Missed, limit2Missed, generalMissed;
};

constexpr RateSequences fullRate = {
    frLimit1,
    frLimit2,
    "ERROR: This point 1 must never be reached.\n",
    "ERROR: This point 2 must never be reached.\n",
    "ERROR: This point 3 must never be reached.\n",
};

constexpr RateSequences halfRate = {
    hrLimit1,
    hrLimit2,
    "ERROR: This point 4 must never be reached.\n",
    "ERROR: This point 5 must never be reached.\n",
    "ERROR: This point 6 must never be reached.\n",
};

ModeSet selectOptimised(const RateSequences& rate, ModeSet candidates, std::int32_t limit) {
  ModeSet selection = 0;
  for (;;) {
    if (limit == 1) {
      if (runSequence(rate.limit1, &candidates, &selection, limit)) break;
      // Control goes on to the general sequence, with both sets as this sequence left them.
      writeErr(rate.limit1Missed);
    }
    if (limit == 2) {
      if (runSequence(rate.limit2, &candidates, &selection, limit)) break;
      writeErr(rate.limit2Missed);
    }
    // Selecting and removing both take modes out of the candidates, so an unchanged set means the
    // pass did nothing.
    const ModeSet before = candidates;
    if (runSequence(generalSequence, &candidates, &selection, limit)) break;
    writeErr(rate.generalMissed);
    // Only a negative limit gets here; once a pass moves nothing, every
    // further pass would repeat it forever.
    if (candidates == before) break;
  }
  // ready also stops a sequence when the remaining candidates all fit, before they are moved, so
  // they are added here. Modes dropped by a remove step do not come back.
  if (nModes(selection) < limit) selection |= candidates;
  return selection;
}

}  // namespace

ModeSet calc_OACS_FR(ModeSet candidates, std::int32_t limit) {
  return selectOptimised(fullRate, candidates, limit);
}

ModeSet calc_OACS_HR(ModeSet candidates, std::int32_t limit) {
  return selectOptimised(halfRate, candidates, limit);
}

ModeSet calc_OACS(ModeSet candidates, std::int32_t limit, std::int32_t rateKind) {
  if (rateKind == 0) return calc_OACS_HR(candidates, limit);
  if (rateKind == 1) return calc_OACS_FR(candidates, limit);
  // Ends the process, so no value is returned; lowModeRule, by contrast, takes any nonzero kind as
  // full rate.
  failInternally("ERROR: invalid codec type.\n");
}

}  // namespace tfo
