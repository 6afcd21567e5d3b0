// SPDX-License-Identifier: Apache-2.0
// What each step of a decision says, made from the step as it was recorded:
// its kind, the pair as it stood then and its values; the check words are a
// table with the record's sets as fields.
#include "decide/trace_words.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "decide/acs_sets.h"
#include "decide/names.h"
#include "decide/oacs.h"
#include "decide/pair_classes.h"
#include "decide/verdicts.h"
#include "read/mode_sets.h"

namespace tfo {

namespace {

// Turns the recorded steps of a decision into lines of text. traceWords passes the steps in order
// to stepWords, which picks the wording by kind and lets a trace function append lines through
// traceStep; DecisionTrace::text later joins them, indented by depth. A test may be written as a
// heading first and get its outcome later: the headings array, shared by the steps of one
// traceWords call, keeps the heading's index, so a heading must come before its outcome. A cut is
// recorded as one step, and lowerPartCutByModes replays it to give a line for each mode removed.
void traceStep(DecisionTrace& trace, TraceKind kind, int depth, std::string text, ModeSet set = 0,
               bool held = false) {
  trace.steps.push_back({kind, depth, std::move(text), set, held});
}

// One row for each Check. The label alone does not identify a row: "a" stands three times, once in
// each chain of tests.
struct CheckWords {
  std::string_view label;
  std::string_view words;  // {lACS}, {dACS}, {iACS}, {oACS}, {larger}: the record's sets
  // Handed to modeList with the sets of this row, so that they are listed as AMR-WB modes.
  bool wideband;
};

// In the order of Check.
constexpr CheckWords checkWords[] = {
    {"a", "iACS {iACS} holds 15.85 or 23.85", true},
    {"b", "neither side may be modified", true},
    {"c", "only the local side may be modified (oACS: the distant ACS)", true},
    {"d", "only the distant side may be modified (oACS: the local ACS)", true},
    {"e",
     "both may be modified, cSCS holds all five modes and one ACS, {larger}, is greater than "
     "the other (the smaller side takes it over)",
     true},
    {"a", "the local ACS {lACS} equals the distant ACS {dACS}", false},
    {"b", "FR-HR matching of iACS {iACS}", false},
    {"c", "oACS {oACS} empty or not acceptable", false},
    {"d", "iACS {iACS} equals oACS {oACS}", false},
    {"e", "iACS {iACS} is a lower part of oACS {oACS}", false},
    {"a", "both sides use the same single mode", false},
    {"b", "neither side may be modified", false},
    {"c", "only the local side may be modified", false},
    {"c1", "the distant ACS {dACS} holds a single mode", false},
    {"c2", "the local SCS supports it: iACS = distant ACS AND local SCS = {iACS}", false},
    {"d", "only the distant side may be modified", false},
    {"d1", "the local ACS {lACS} holds a single mode", false},
    {"d2", "the distant SCS supports it: iACS = local ACS AND distant SCS = {iACS}", false},
};
// A check's value is used as an index without a range test, so a missing or surplus row must stop
// the build. The count says nothing of the order, which has to be kept by hand.
static_assert(std::size(checkWords) == checkCount);

// Finds the set for a field of the check words. Any name but the first four gives the larger ACS,
// so a new field needs its own line here. The sets are compared as numbers: higher modes are
// higher bits, so the highest mode in which the two differ decides, and 0x81 is larger than 0x7F.
ModeSet setNamed(std::string_view name, const TfoConfig* c) {
  if (name == "lACS") return c->l_ACS;
  if (name == "dACS") return c->d_ACS;
  if (name == "iACS") return c->iACS;
  if (name == "oACS") return c->oACS;
  return std::max(c->l_ACS, c->d_ACS);  // larger
}

// The label and words of a check, its fields filled in.
std::string checkLine(Check check, const TfoConfig* c) {
  const CheckWords& entry = checkWords[static_cast<int>(check)];
  std::string line = std::string(entry.label) + ". ";
  std::string_view rest = entry.words;
  // Each round copies the text before a field, then the field's set, and drops both from rest.
  // With "iACS {iACS} equals oACS {oACS}" the first round leaves " equals oACS {oACS}".
  for (std::size_t open; (open = rest.find('{')) != std::string_view::npos;) {
    // Every "{" in the table needs its "}". Without one, close would be npos, close + 1 would wrap
    // to 0, nothing would be dropped from rest and the loop would not end.
    const std::size_t close = rest.find('}', open);
    line += rest.substr(0, open);
    line += modeList(setNamed(rest.substr(open + 1, close - open - 1), c), entry.wideband);
    rest.remove_prefix(close + 1);
  }
  // Adds what follows the last field; words without a field arrive here whole.
  return line += rest;
}

// Indexed by the value of PairClass in pairClassWords, so a class added to the enum needs its name
// at the same position here.
constexpr std::string_view classNames[] = {"a fixed AMR-WB pair", "an adaptive AMR-WB pair",
                                           "an AMR pair",         "a UMTS AMR pair",
                                           "an equal GSM pair",   "no pair that TFO can join"};

// Explains a class already found; it does not test it. The kind must be what pairClass gave for
// the same two types, or the reason will not fit them.
std::string_view classReason(CodecType local, CodecType distant, PairClass kind) {
  switch (kind) {
    case PairClass::fixedWb: return "both AMR-WB, one of them FR_AMR-WB or OHR_AMR-WB";
    case PairClass::adaptiveWb: return "both OFR_AMR-WB or UMTS_AMR-WB";
    case PairClass::amr:
      // The local type is enough to tell the two cases apart, since UMTS_AMR with UMTS_AMR_2 is a
      // class of its own.
      return local == UMTS_AMR ? "UMTS_AMR on both sides"
                               : "both among HR_AMR, FR_AMR, UMTS_AMR_2 and OHR_AMR";
    case PairClass::umtsAmr: return "UMTS_AMR with UMTS_AMR_2";
    case PairClass::equalGsm: return "the same GSM type on both sides";
    // No single reason fits here, so the tests after the switch look for one.
    case PairClass::other: break;
  }
  // Has to come first: once the families are known to be equal, the next test need look only at
  // the local type.
  if (familyOf(local) != familyOf(distant)) return "the sides' types are of different families";
  if (familyOf(local) == Family::gsm) return "two different GSM types";
  return "UMTS_AMR meets no AMR type but itself and UMTS_AMR_2";
}

std::string sides(const TfoConfig* c) {
  return typeName(c->l_Type) + " with " + typeName(c->d_Type);
}

// For a test whose outcome is known when it is recorded. The outcome goes both into the text and
// into held, while the step's set stays 0 because the sets appear only in the words.
void traceTest(DecisionTrace& trace, Check check, bool outcome, const TfoConfig* c) {
  traceStep(trace, TraceKind::test, 1, checkLine(check, c) + "? " + (outcome ? "yes" : "no"), 0,
            outcome);
}

// Writes the question alone, so that the lines explaining a test can stand between it and its
// outcome. Gives an index and not a reference, as steps added later may move the stored ones.
std::size_t traceTestHeading(DecisionTrace& trace, Check check, const TfoConfig* c) {
  traceStep(trace, TraceKind::test, 1, checkLine(check, c) + "?");
  return trace.steps.size() - 1;
}

// Completes the line in place: "...?" becomes "...? yes" or "...? no". Until then the heading's
// held is false, whatever the test will give.
void traceTestOutcome(DecisionTrace& trace, std::size_t heading, bool outcome) {
  TraceStep& step = trace.steps[heading];
  step.text += outcome ? " yes" : " no";
  step.held = outcome;
}

void tracePairClass(DecisionTrace& trace, const TfoConfig* c) {
  traceStep(trace, TraceKind::pairClass, 0,
            "pair: " + sides(c) + ", " + pairClassWords(c->l_Type, c->d_Type));
}

void traceVerdict(DecisionTrace& trace, Verdict verdict) {
  traceStep(trace, TraceKind::verdict, 0, "verdict: " + verdictLine(verdict));
}

void traceTestsHeading(DecisionTrace& trace) {
  traceStep(trace, TraceKind::test, 0, "verdict tests:");
}

void traceFixedWb(DecisionTrace& trace) {
  traceStep(trace, TraceKind::sets, 0,
            "iACS, oACS and cSCS = {12.65, 8.85, 6.60}, whatever the sides hold",
            wbModes6_60to12_65);
}

// Gives three lines for one step: the two sets, then the heading under which the checks, one level
// deeper, are listed.
void traceAdaptiveWbSets(DecisionTrace& trace, const TfoConfig* c) {
  constexpr bool wb = true;
  traceStep(trace, TraceKind::sets, 0,
            "iACS = local ACS AND distant ACS = " + modeList(c->iACS, wb), c->iACS);
  traceStep(trace, TraceKind::sets, 0,
            "cSCS = local SCS AND distant SCS = " + modeList(c->cSCS, wb), c->cSCS);
  traceTestsHeading(trace);
}

void traceNothingToModify(DecisionTrace& trace, ModeSet iACS) {
  traceStep(trace, TraceKind::sets, 1, "nothing to modify: oACS = iACS", iACS);
}

void traceWbOacs(DecisionTrace& trace, ModeSet oACS) {
  traceStep(trace, TraceKind::sets, 2, "oACS = " + modeList(oACS, true), oACS);
}

void traceSingleModeRule(DecisionTrace& trace, ModeSet iACS) {
  traceStep(trace, TraceKind::sets, 0,
            "single-mode rule: iACS = local ACS AND distant ACS = " + modeList(iACS), iACS);
  traceTestsHeading(trace);
}

// The single-mode rows of checkWords end at "d2"; this last case has no row there, so its label
// and words are written out here and held is simply true.
void traceBothAdaptChoice(DecisionTrace& trace, ModeSet cSCS) {
  traceStep(trace, TraceKind::test, 1,
            "e. both sides may be modified: one mode of cSCS " + modeList(cSCS) +
                ", the first in the order 6.70, 7.40, 5.90, 5.15, 4.75, 7.95, 10.2, 12.2",
            cSCS, true);
}

// An empty oACS at this point is worded as an empty cSCS, the set the mode would have come from.
void traceSingleModeChosen(DecisionTrace& trace, ModeSet oACS) {
  if (oACS != 0) {
    traceStep(trace, TraceKind::sets, 2, "oACS = " + modeList(oACS), oACS);
  } else {
    traceStep(trace, TraceKind::sets, 2, "cSCS is empty: no mode", 0);
  }
}

// Shows what the cut starts from: common is the ACS intersection before any mode is removed. The
// single removals are written by the separate cut step.
void traceImmediateCut(DecisionTrace& trace, const TfoConfig* c, ModeSet common) {
  traceStep(trace, TraceKind::sets, 0, "cSCS = local SCS AND distant SCS = " + modeList(c->cSCS),
            c->cSCS);
  traceStep(trace, TraceKind::sets, 0,
            "cMACS = the smaller MACS, of " + std::to_string(c->l_MACS) + " and " +
                std::to_string(c->d_MACS) + " = " + std::to_string(c->cMACS));
  traceStep(trace, TraceKind::cut, 0,
            "iACS: the common ACS " + modeList(common) +
                ", cut from the top to a lower part of both ACSs with at most cMACS modes",
            common);
}

void traceResult(DecisionTrace& trace, std::string_view name, ModeSet set) {
  traceStep(trace, TraceKind::sets, 1, std::string(name) + " = " + modeList(set), set);
}

// Names only the first test that failed, in the order local ACS, distant ACS, number of modes,
// which is the order lowerPartCutByModes uses. With a limit of 4, a set of five modes that passes
// both ACS tests gives "holds 5 modes, more than 4".
void traceRemoval(DecisionTrace& trace, ModeSet candidate, unsigned mode, bool lowerOfLocal,
                  bool lowerOfDistant, ModeSet localSet, ModeSet distantSet, int limit) {
  std::string why = modeList(candidate);
  if (!lowerOfLocal) {
    why += " is not a lower part of the local ACS " + modeList(localSet);
  } else if (!lowerOfDistant) {
    why += " is not a lower part of the distant ACS " + modeList(distantSet);
  } else {
    why += " holds " + std::to_string(nModes(candidate)) + " modes, more than " +
           std::to_string(limit);
  }
  // The reason quotes the set before the removal, but the step records the set after it.
  traceStep(trace, TraceKind::removal, 1,
            "removes " + modeOf(static_cast<ModeSet>(mode)) + ": " + why,
            static_cast<ModeSet>(candidate & ~mode));
}

void traceBothSidesWay(DecisionTrace& trace, const TfoConfig* c, int rate) {
  traceStep(trace, TraceKind::way, 0,
            "oACS: both sides may be modified: chosen from cSCS " + modeList(c->cSCS) + " by the " +
                (rate != 0 ? "full-rate" : "half-rate") + " rules, at most " +
                std::to_string(c->cMACS) + " modes",
            c->cSCS);
}

void traceNeitherSideWay(DecisionTrace& trace, ModeSet common, bool lowerOfBoth) {
  traceStep(trace, TraceKind::way, 0,
            "oACS: neither side may be modified: the common ACS " + modeList(common) +
                (lowerOfBoth ? ", a lower part of both ACSs"
                             : ", cut from the top to a lower part of both ACSs"),
            common);
}

// The ACS named in the words belongs to the side that may not be modified, so the two names swap:
// when the local side adapts, the distant ACS is shown.
void traceOneSideWay(DecisionTrace& trace, bool localAdapts, ModeSet fixedAcs, ModeSet supported,
                     ModeSet common, bool passes) {
  traceStep(trace, TraceKind::way, 0,
            std::string("oACS: only the ") + (localAdapts ? "local" : "distant") +
                " side may be modified: the part of the " + (localAdapts ? "distant" : "local") +
                " ACS " + modeList(fixedAcs) + " that its SCS " + modeList(supported) +
                " supports, " + modeList(common) +
                (passes ? ", a lower part of that ACS with at most cMACS modes"
                        : ", cut from the top to a lower part of that ACS with at most cMACS "
                          "modes"),
            common);
}

// Only two reasons are told apart: a pair of the wrong types, tested first, and otherwise an empty
// iACS.
void traceNoFrHrMatching(DecisionTrace& trace, const TfoConfig* c, bool frHrPair) {
  traceStep(trace, TraceKind::test, 2,
            !frHrPair ? sides(c) + " is no pair of HR_AMR with FR_AMR, OHR_AMR or UMTS_AMR_2"
                      : std::string("iACS is empty"));
}

// The outcome comes from the recorded step; only the reason for a pass is worked out here, by
// comparing the modes' bits as numbers. With lowest 0x10, threshold 0x04 and sidesLowest 0x10, a
// pass is put down to the sides' lowest modes, since 0x10 is above the threshold.
void traceLowModeRule(DecisionTrace& trace, ModeSet candidate, ModeSet lowest, ModeSet threshold,
                      int rateKind, ModeSet sidesLowest, bool passes) {
  traceStep(trace, TraceKind::rule, 2,
            "low-mode rule: the lowest mode " + modeOf(lowest) + " against the threshold " +
                modeOf(threshold) + (rateKind != 0 ? " (full rate)" : " (half rate)") +
                " and the lower of the sides' lowest modes, " + modeOf(sidesLowest) + ": " +
                (!passes               ? "fails, above both"
                 : lowest <= threshold ? "passes, not above the threshold"
                                       : "passes, not above the sides' lowest modes"),
            candidate, passes);
}

// Both floor and the outcome are taken as recorded and not worked out again, so the line shows the
// values the decision used.
void traceHighModeRule(DecisionTrace& trace, ModeSet candidate, ModeSet highest,
                       ModeSet sidesHighest, ModeSet floor, bool passes) {
  traceStep(trace, TraceKind::rule, 2,
            "high-mode rule: the highest mode " + modeOf(highest) +
                " against one mode below the lower of the sides' highest modes, " +
                modeOf(sidesHighest) + " -> " + modeOf(floor) + ": " +
                (passes ? "passes" : "fails, more than one mode below"),
            candidate, passes);
}

// A step of a selection sequence that moved or removed a mode, in words.
std::string describe(const SequenceStep& step, ModeSet moved) {
  std::string text = "step " + std::string(step.label) + ": ";
  switch (step.action) {
    case Action::select: text += "selects " + modeOf(moved); break;
    // Names the mode written in the rule, whereas the selecting actions name the mode that was
    // actually moved; the highest and lowest candidates are known only from the run.
    case Action::remove: text += "removes " + modeOf(step.mode); break;
    case Action::selectHighest: text += "selects the highest candidate, " + modeOf(moved); break;
    case Action::selectLowest: text += "selects the lowest candidate, " + modeOf(moved); break;
  }
  std::string reasons;
  // The first reason opens with ", as " and later ones with " and ", so a rule without conditions
  // adds nothing after its action.
  auto because = [&reasons](const std::string& reason) {
    reasons += reasons.empty() ? ", as " : " and ";
    reasons += reason;
  };
  // A condition mask of 0 means that the rule does not ask for it, and it gives no reason.
  if (step.ifAll != 0) because(modeNames(step.ifAll, false, " or ") + " is a candidate");
  if (step.ifNone != 0) because(modeNames(step.ifNone, false, " or ") + " is not");
  if (step.ifAny != 0) because(modeNames(step.ifAny, false, " or ") + " is a candidate");
  if (step.ifSelected != 0)
    because("the selection holds " + modeNames(step.ifSelected, false, " or "));
  return text + reasons;
}

// Indexed by the which value of a sequence step, so that must be 0, 1 or 2.
constexpr std::string_view sequenceNames[] = {"limit-1", "limit-2", "general"};

// The step's set is the candidates here, while the steps within the sequence carry the selection.
void traceSequence(DecisionTrace& trace, int rate, int which, ModeSet candidates,
                   ModeSet selection) {
  traceStep(trace, TraceKind::sequence, 1,
            std::string("the ") + (rate != 0 ? "full-rate" : "half-rate") + " " +
                std::string(sequenceNames[which]) + " sequence, candidates " +
                modeList(candidates) + ", selection " + modeList(selection),
            candidates);
}

void traceSequenceStep(DecisionTrace& trace, const SequenceStep& step, ModeSet moved,
                       ModeSet candidates, ModeSet selection) {
  traceStep(trace, TraceKind::sequenceStep, 2,
            describe(step, moved) + "; candidates " + modeList(candidates) + ", selection " +
                modeList(selection),
            selection);
}

// A sequence completes in two ways: the selection has exactly limit modes, or selected and
// remaining modes fit together. With a limit of 4, three selected modes and one candidate give
// "the 3 selected and 1 remaining candidates fit in 4".
void traceCompletion(DecisionTrace& trace, ModeSet candidates, ModeSet selection, int limit) {
  const int selected = nModes(selection);
  traceStep(trace, TraceKind::sequenceEnd, 2,
            selected == limit
                ? "complete: the selection holds " + std::to_string(limit) + " modes, the limit"
                : "complete: the " + std::to_string(selected) + " selected and " +
                      std::to_string(nModes(candidates)) + " remaining candidates fit in " +
                      std::to_string(limit),
            selection, true);
}

void traceMissed(DecisionTrace& trace, int point) {
  const std::string_view message = pointMessage(point);
  // Leaves out the message's last character, since DecisionTrace::text ends each line itself.
  traceStep(trace, TraceKind::sequenceEnd, 2,
            "ended without completing: " + std::string(message.substr(0, message.size() - 1)));
}

void traceFinalStep(DecisionTrace& trace, ModeSet candidates, ModeSet selection) {
  traceStep(trace, TraceKind::sequenceEnd, 2,
            "final step: adds the remaining candidates " + modeList(candidates), selection);
}

// Turns one step into its words; a heading's line waits in headings for its
// outcome.
void stepWords(const DecisionStep& step, DecisionTrace& trace,
               std::array<std::size_t, checkCount>& headings) {
  const TfoConfig* c = &step.pair;
  // Narrows a recorded value to a mode set. The same array also carries flags, limits and rate
  // kinds, which are read from step.values directly.
  auto set = [&step](int i) { return static_cast<ModeSet>(step.values[i]); };
  // Meaningful only for the three test kinds; for others the code holds something else, such as a
  // verdict, a rate or a message point.
  const auto check = static_cast<Check>(step.code);
  switch (step.kind) {
    case StepKind::pairClass: tracePairClass(trace, c); break;
    case StepKind::verdict: traceVerdict(trace, static_cast<Verdict>(step.code)); break;
    case StepKind::testsHeading: traceTestsHeading(trace); break;
    case StepKind::fixedWb: traceFixedWb(trace); break;
    case StepKind::adaptiveWbSets: traceAdaptiveWbSets(trace, c); break;
    case StepKind::nothingToModify: traceNothingToModify(trace, c->iACS); break;
    case StepKind::wbOacs: traceWbOacs(trace, c->oACS); break;
    case StepKind::singleModeRule: traceSingleModeRule(trace, c->iACS); break;
    case StepKind::bothAdaptChoice: traceBothAdaptChoice(trace, c->cSCS); break;
    case StepKind::singleModeChosen: traceSingleModeChosen(trace, c->oACS); break;
    case StepKind::immediateCut:
      // The intersection is not recorded; it is formed again from the two ACSs in the step's pair.
      traceImmediateCut(trace, c, static_cast<ModeSet>(c->l_ACS & c->d_ACS));
      break;
    case StepKind::iacs: traceResult(trace, "iACS", c->iACS); break;
    case StepKind::oacs: traceResult(trace, "oACS", c->oACS); break;
    case StepKind::cut:
      // Runs the cut again from its recorded arguments for the sake of the lines it writes; the
      // resulting set is not needed. The values are the candidate, the local and distant flags,
      // the two sets and the limit.
      lowerPartCutByModes(set(0), step.values[1], step.values[2], set(3), set(4), step.values[5],
                          &trace);
      break;
    case StepKind::bothSidesWay: traceBothSidesWay(trace, c, step.code); break;
    case StepKind::neitherSideWay: traceNeitherSideWay(trace, set(0), step.flag); break;
    case StepKind::oneSideWay:
      traceOneSideWay(trace, step.code != 0, set(0), set(1), set(2), step.flag);
      break;
    case StepKind::noFrHrMatching: traceNoFrHrMatching(trace, c, step.flag); break;
    case StepKind::lowModeRule:
      traceLowModeRule(trace, set(0), set(1), set(2), step.values[3], set(4), step.flag);
      break;
    case StepKind::highModeRule:
      traceHighModeRule(trace, set(0), set(1), set(2), set(3), step.flag);
      break;
    case StepKind::test: traceTest(trace, check, step.flag, c); break;
    // One place is kept for each check, so a second heading for the same check replaces the first
    // as the target of later outcomes.
    case StepKind::testHeading: headings[step.code] = traceTestHeading(trace, check, c); break;
    // Needs an earlier heading of the same check in this call: the places start at 0, and an
    // outcome without a heading would be added to the trace's first line.
    case StepKind::testOutcome: traceTestOutcome(trace, headings[step.code], step.flag); break;
    case StepKind::sequence: traceSequence(trace, step.code, step.values[0], set(1), set(2)); break;
    case StepKind::sequenceStep:
      // The rule is read through a pointer, so a step of this kind must carry one that is still
      // valid when the words are made.
      traceSequenceStep(trace, *step.rule, set(0), set(1), set(2));
      break;
    case StepKind::completion: traceCompletion(trace, set(0), set(1), step.values[2]); break;
    case StepKind::missed: traceMissed(trace, step.code); break;
    case StepKind::finalStep: traceFinalStep(trace, set(0), set(1)); break;
  }
}

}  // namespace

void traceWords(const DecisionSteps& steps, DecisionTrace& trace) {
  // Most steps give a line, some two or three: one allocation for most traces.
  trace.steps.reserve(trace.steps.size() + 2 * (steps.count + steps.more.size()));
  // Lives for the whole call and not for one loop, because a heading may lie in first and its
  // outcome in more.
  std::array<std::size_t, checkCount> headings{};
  // The earliest steps are in first, the later ones in more, so this order of the loops keeps the
  // order of the decision.
  for (std::size_t i = 0; i < steps.count; ++i) stepWords(steps.first[i], trace, headings);
  for (const DecisionStep& step : steps.more) stepWords(step, trace, headings);
}

// Measures, then writes; the sum in the first loop has to match what the second appends. With
// indent 1, depth 2 and ten characters a line takes 6 + 10 + 1 = 17. The sum of indent and depth
// must not be negative, as it is converted to an unsigned size.
std::string DecisionTrace::text(int indent) const {
  std::size_t size = 0;
  for (const TraceStep& step : steps)
    size += 2 * static_cast<std::size_t>(indent + step.depth) + step.text.size() + 1;
  std::string text;
  text.reserve(size);  // one allocation, not one for each doubling
  for (const TraceStep& step : steps) {
    text.append(2 * static_cast<std::size_t>(indent + step.depth), ' ');
    text += step.text;
    text += '\n';
  }
  return text;
}

std::string_view checkLabel(Check check) { return checkWords[static_cast<int>(check)].label; }

// Classifies the pair once and gives that class to classReason as well, so name and reason agree.
std::string pairClassWords(CodecType local, CodecType distant) {
  const PairClass kind = pairClass(local, distant);
  return std::string(classNames[static_cast<int>(kind)]) + " (" +
         std::string(classReason(local, distant, kind)) + ")";
}

// Tests the set before each removal and stops at the first that passes. With both flags set and
// limit 2, 0x95 loses 0x80, then 0x10, and 0x05 is returned. If no set passes before the masks run
// out, the result is 0. A nonzero flag excuses its side from the lower-part test.
ModeSet lowerPartCutByModes(ModeSet candidate, int localFlag, int distantFlag, ModeSet localSet,
                            ModeSet distantSet, int limit, DecisionTrace* trace) {
  for (unsigned mask = mode12_2; mask != 0; mask >>= 1) {
    // Worked out anew in each round, since removing a top mode can turn the set into a lower part
    // of an ACS.
    const bool lowerOfLocal = localFlag != 0 || isLowerPart(candidate, localSet);
    const bool lowerOfBoth =
        lowerOfLocal && (distantFlag != 0 || isLowerPart(candidate, distantSet));
    if (lowerOfBoth && nModes(candidate) <= limit) break;
    // A mode that the set does not hold changes nothing and gets no line. Without a trace the
    // result is the same.
    if (trace != nullptr && (candidate & mask) != 0)
      traceRemoval(*trace, candidate, mask, lowerOfLocal, lowerOfBoth, localSet, distantSet, limit);
    candidate = static_cast<ModeSet>(candidate & ~mask);
  }
  return candidate;
}

}  // namespace tfo
