// SPDX-License-Identifier: Apache-2.0
// What each traced step of the decision says, built from its sets and
// values; the check words are a table with the record's sets as fields.
#include "decide/trace_words.h"

#include <algorithm>
#include <string>

#include "decide/names.h"
#include "decide/trace.h"
#include "decide/verdicts.h"
#include "read/mode_sets.h"

namespace tfo {

namespace {

struct CheckWords {
  std::string_view label;
  std::string_view words;  // {lACS}, {dACS}, {iACS}, {oACS}, {larger}: the record's sets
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
static_assert(std::size(checkWords) == static_cast<std::size_t>(Check::umtsDistantSupports) + 1);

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
  for (std::size_t open; (open = rest.find('{')) != std::string_view::npos;) {
    const std::size_t close = rest.find('}', open);
    line += rest.substr(0, open);
    line += modeList(setNamed(rest.substr(open + 1, close - open - 1), c), entry.wideband);
    rest.remove_prefix(close + 1);
  }
  return line += rest;
}

constexpr std::string_view classNames[] = {"a fixed AMR-WB pair", "an adaptive AMR-WB pair",
                                           "an AMR pair",         "a UMTS AMR pair",
                                           "an equal GSM pair",   "no pair that TFO can join"};

std::string_view classReason(CodecType local, CodecType distant, PairClass kind) {
  switch (kind) {
    case PairClass::fixedWb: return "both AMR-WB, one of them FR_AMR-WB or OHR_AMR-WB";
    case PairClass::adaptiveWb: return "both OFR_AMR-WB or UMTS_AMR-WB";
    case PairClass::amr:
      return local == UMTS_AMR ? "UMTS_AMR on both sides"
                               : "both among HR_AMR, FR_AMR, UMTS_AMR_2 and OHR_AMR";
    case PairClass::umtsAmr: return "UMTS_AMR with UMTS_AMR_2";
    case PairClass::equalGsm: return "the same GSM type on both sides";
    case PairClass::other: break;
  }
  if (familyOf(local) != familyOf(distant)) return "the sides' types are of different families";
  if (familyOf(local) == Family::gsm) return "two different GSM types";
  return "UMTS_AMR meets no AMR type but itself and UMTS_AMR_2";
}

std::string sides(const TfoConfig* c) {
  return typeName(c->l_Type) + " with " + typeName(c->d_Type);
}

}  // namespace

std::string_view checkLabel(Check check) { return checkWords[static_cast<int>(check)].label; }

void traceTest(DecisionTrace& trace, Check check, bool outcome, const TfoConfig* c) {
  traceStep(trace, TraceKind::test, 1, checkLine(check, c) + "? " + (outcome ? "yes" : "no"), 0,
            outcome);
}

std::size_t traceTestHeading(DecisionTrace& trace, Check check, const TfoConfig* c) {
  traceStep(trace, TraceKind::test, 1, checkLine(check, c) + "?");
  return trace.steps.size() - 1;
}

void traceTestOutcome(DecisionTrace& trace, std::size_t heading, bool outcome) {
  TraceStep& step = trace.steps[heading];
  step.text += outcome ? " yes" : " no";
  step.held = outcome;
}

std::string pairClassWords(CodecType local, CodecType distant) {
  const PairClass kind = pairClass(local, distant);
  return std::string(classNames[static_cast<int>(kind)]) + " (" +
         std::string(classReason(local, distant, kind)) + ")";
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

void traceSingleModeRule(DecisionTrace& trace, ModeSet iACS) {
  traceStep(trace, TraceKind::sets, 0,
            "single-mode rule: iACS = local ACS AND distant ACS = " + modeList(iACS), iACS);
  traceTestsHeading(trace);
}

void traceBothAdaptChoice(DecisionTrace& trace, ModeSet cSCS) {
  traceStep(trace, TraceKind::test, 1,
            "e. both sides may be modified: one mode of cSCS " + modeList(cSCS) +
                ", the first in the order 6.70, 7.40, 5.90, 5.15, 4.75, 7.95, 10.2, 12.2",
            cSCS, true);
}

void traceSingleModeChosen(DecisionTrace& trace, ModeSet oACS) {
  if (oACS != 0) {
    traceStep(trace, TraceKind::sets, 2, "oACS = " + modeList(oACS), oACS);
  } else {
    traceStep(trace, TraceKind::sets, 2, "cSCS is empty: no mode", 0);
  }
}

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

void traceNoFrHrMatching(DecisionTrace& trace, const TfoConfig* c, bool frHrPair) {
  traceStep(trace, TraceKind::test, 2,
            !frHrPair ? sides(c) + " is no pair of HR_AMR with FR_AMR, OHR_AMR or UMTS_AMR_2"
                      : std::string("iACS is empty"));
}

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

void traceHighModeRule(DecisionTrace& trace, ModeSet candidate, ModeSet highest,
                       ModeSet sidesHighest, ModeSet floor, bool passes) {
  traceStep(trace, TraceKind::rule, 2,
            "high-mode rule: the highest mode " + modeOf(highest) +
                " against one mode below the lower of the sides' highest modes, " +
                modeOf(sidesHighest) + " -> " + modeOf(floor) + ": " +
                (passes ? "passes" : "fails, more than one mode below"),
            candidate, passes);
}

}  // namespace tfo
