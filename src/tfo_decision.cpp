// The TFO decision: pair classes, the immediate and optimised sets, the
// acceptability tests, the verdicts, and the display names of types and modes.
#include <algorithm>
#include <bit>
#include <string>

#include "tfo.h"

namespace tfo {

// ---- Naming ----------------------------------------------------------------

namespace {

constexpr std::string_view codecNames[codecTypeCount] = {
    "HR_AMR     ", "FR_AMR     ", "UMTS_AMR   ", "UMTS_AMR_2 ", "OHR_AMR    ", "FR_AMR-WB  ",
    "OHR_AMR-WB ", "OFR_AMR-WB ", "UMTS_AMR-WB", "GSM_EFR    ", "GSM_FR     ", "GSM_HR     ",
};

// Indexed by bit number, lowest mode first.
constexpr std::string_view amrModeNames[8] = {"4.75", "5.15", "5.90", "6.70",
                                              "7.40", "7.95", "10.2", "12.2"};
constexpr std::string_view wbModeNames[5] = {" 6.60", " 8.85", "12.65", "15.85", "23.85"};

}  // namespace

std::string_view codecName(CodecType type) {
  auto index = static_cast<std::uint32_t>(type);
  if (index < std::size(codecNames)) return codecNames[index];
  writeErr("ERROR in name of Codec Type()\n");
  return "????????????";
}

std::string_view modeName(unsigned mode) {
  if (std::has_single_bit(mode) && mode <= mode12_2) return amrModeNames[std::countr_zero(mode)];
  writeErr("ERROR in Codec Mode ()\n");
  return "????";
}

std::string_view WBmodeName(unsigned mode) {
  if (std::has_single_bit(mode) && mode < 32) return wbModeNames[std::countr_zero(mode)];
  writeErr("ERROR in WB Codec Mode ()\n");
  return "????";
}

// ---- Pair classes and verdicts ---------------------------------------------

namespace {

constexpr PairClass classify(CodecType local, CodecType distant) {
  const Family family = familyOf(local);
  if (family != familyOf(distant)) return PairClass::other;
  switch (family) {
    case Family::amrWb: {
      constexpr auto fixed = [](CodecType t) { return t == FR_AMR_WB || t == OHR_AMR_WB; };
      return fixed(local) || fixed(distant) ? PairClass::fixedWb : PairClass::adaptiveWb;
    }
    case Family::amr:
      // UMTS_AMR meets only itself as an AMR pair, and UMTS_AMR_2 as a UMTS AMR pair.
      if ((local == UMTS_AMR) == (distant == UMTS_AMR)) return PairClass::amr;
      if (local == UMTS_AMR_2 || distant == UMTS_AMR_2) return PairClass::umtsAmr;
      return PairClass::other;
    case Family::gsm: return local == distant ? PairClass::equalGsm : PairClass::other;
    case Family::none: break;
  }
  return PairClass::other;
}

// Every ordered pair of codec types, classified once, at compile time.
constexpr auto pairClasses = [] {
  std::array<std::array<PairClass, codecTypeCount>, codecTypeCount> classes{};
  for (int l = 0; l < codecTypeCount; ++l) {
    for (int d = 0; d < codecTypeCount; ++d)
      classes[l][d] = classify(static_cast<CodecType>(l), static_cast<CodecType>(d));
  }
  return classes;
}();

}  // namespace

PairClass pairClass(CodecType local, CodecType distant) {
  const auto l = static_cast<std::uint32_t>(local);
  const auto d = static_cast<std::uint32_t>(distant);
  return l < codecTypeCount && d < codecTypeCount ? pairClasses[l][d] : PairClass::other;
}

namespace {

constexpr std::string_view immediateTfo = "Immediate TFO ";
constexpr std::string_view noModification = "- no Modification necessary\n";
constexpr std::string_view singleModeHeading =
    "Since Dec 2004: UMTS_AMR and UMTS_AMR_2 are only compatible \n"
    "in single mode configurations! \n\n";
constexpr std::string_view rateControlNote =
    "The case that Rate Control could exclude the higher mode is not considered!\n\n";
constexpr std::string_view notPossibleText = "TFO is not possible\n\n";

constexpr VerdictText verdictTexts[verdictCount] = {
    /* wbNoModification */ {immediateTfo, noModification},
    /* wbModifyLocal */ {immediateTfo, "- then Modification of local Configuration\n"},
    /* wbModifyDistant */ {immediateTfo, "- then Modification of distant Configuration\n"},
    /* amrSameAcs */ {"Immediate TFO on iACS; no further optimisation\n\n"},
    /* amrFrHrMatching */ {"Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n"},
    /* amrMismatchResolution */ {"First Codec Mismatch Resolution, then TFO might be possible.\n"},
    /* amrVariousReasons */ {"TFO not possible for various reasons.\n"},
    /* amrImmediate */ {"Immediate TFO on iACS\n\n"},
    /* amrThenOptimisation */ {"Immediate TFO on iACS, then Codec Mode Optimization to oACS.\n\n"},
    /* amrAfterChange */ {"TFO is possible after change to oACS.\n"},
    /* umtsOneCommonMode */
    {singleModeHeading, "Immediate TFO: Exactly one mode, common to both sides\n\n"},
    /* umtsNoSideCanAdapt */
    {singleModeHeading,
     "TFO is not possible: No commmon valid Single-Mode Configuration, no side can adapt\n\n"},
    /* umtsDistantHasModes */
    {singleModeHeading,
     "TFO is not possible: Distant side has more than one mode and can not adapt\n",
     rateControlNote},
    /* umtsLocalAdapts */
    {singleModeHeading,
     "TFO is possible after Modification: Local side can adapt to Distant side\n\n"},
    /* umtsLocalFindsNoMode */ {singleModeHeading, "No common mode\nTFO is not possible\n\n"},
    /* umtsLocalHasModes */
    {singleModeHeading,
     "TFO is not possible: Local side has more than one mode and can not adapt\n\n",
     rateControlNote},
    /* umtsDistantAdapts */
    {singleModeHeading,
     "TFO is possible after Modification: Distant side can adapt to Local side\n\n"},
    /* umtsDistantFindsNoMode */ {singleModeHeading, "TFO is not possible: No common mode\n\n"},
    /* umtsBothAdaptFound */
    {singleModeHeading, "Both sides can adapt, this is the most difficult decision\n",
     "Select one mode according to preference list: \n"
     " 6.7  7.4  5.9  5.15  4.75  7.95  10.2  12.2\n",
     "TFO is possible after Modification\n\n"},
    /* umtsBothAdaptNone */
    {singleModeHeading, "Both sides can adapt, this is the most difficult decision\n",
     "Select one mode according to preference list: \n"
     " 6.7  7.4  5.9  5.15  4.75  7.95  10.2  12.2\n",
     notPossibleText},
    /* gsmImmediate */ {"Immediate TFO\n\n"},
    /* notPossible */ {notPossibleText},
};

// The single mode taken when both sides of a UMTS AMR pair can adapt.
constexpr ModeSet singleModePreference[] = {mode6_70, mode7_40, mode5_90, mode5_15,
                                            mode4_75, mode7_95, mode10_2, mode12_2};

// ---- Words for the trace ------------------------------------------------------

// Records one test of the verdict chain; its words are made only while a
// trace is recorded.
template <class Words>
bool test(std::string_view label, bool outcome, Words words) {
  if (tracing()) {
    traceStep(TraceKind::test, 1,
              std::string(label) + ". " + words() + "? " + (outcome ? "yes" : "no"), 0, outcome);
  }
  return outcome;
}

// A test whose parts are recorded under it: its line comes first, and gets
// its outcome once the parts are done.
std::size_t testHeading(std::string_view label, const std::string& words) {
  traceStep(TraceKind::test, 1, std::string(label) + ". " + words + "?");
  return activeTrace->steps.size() - 1;
}
bool testOutcome(std::size_t heading, bool outcome) {
  if (tracing()) {
    TraceStep& step = activeTrace->steps[heading];
    step.text += outcome ? " yes" : " no";
    step.held = outcome;
  }
  return outcome;
}

std::string sides(const TfoConfig* c) {
  return typeName(c->l_Type) + " with " + typeName(c->d_Type);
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

// The verdict on one line: its lines trimmed and joined by " / "; the
// single-mode heading, common to its class, is left out.
void traceVerdict(Verdict verdict) {
  std::string text;
  for (std::string_view part : verdictText(verdict)) {
    if (part != singleModeHeading) text += part;
  }
  std::string words;
  for (std::string_view rest = text; !rest.empty();) {
    std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (line.empty()) continue;
    if (!words.empty()) words += " / ";
    words += line;
  }
  traceStep(TraceKind::verdict, 0, "verdict: " + words);
}

// ---- The classes ---------------------------------------------------------------

Verdict decideAdaptiveWb(TfoConfig* c) {
  constexpr bool wb = true;
  c->iACS = c->l_ACS & c->d_ACS;
  c->cSCS = c->l_SCS & c->d_SCS;
  if (tracing()) {
    traceStep(TraceKind::sets, 0, "iACS = local ACS AND distant ACS = " + modeList(c->iACS, wb),
              c->iACS);
    traceStep(TraceKind::sets, 0, "cSCS = local SCS AND distant SCS = " + modeList(c->cSCS, wb),
              c->cSCS);
    traceStep(TraceKind::test, 0, "verdict tests:");
  }
  if (!test("a", c->iACS > wbModes6_60to12_65,
            [&] { return "iACS " + modeList(c->iACS, wb) + " holds 15.85 or 23.85"; })) {
    if (test("b", c->l_OM == 0 && c->d_OM == 0,
             [] { return std::string("neither side may be modified"); })) {
      c->oACS = wbModes6_60to12_65;
      return Verdict::wbNoModification;
    }
    if (test("c", c->l_OM == 1 && c->d_OM == 0, [] {
          return std::string("only the local side may be modified (oACS: the distant ACS)");
        })) {
      c->oACS = c->d_ACS;
      return Verdict::wbModifyLocal;
    }
    if (test("d", c->l_OM == 0 && c->d_OM == 1, [] {
          return std::string("only the distant side may be modified (oACS: the local ACS)");
        })) {
      c->oACS = c->l_ACS;
      return Verdict::wbModifyDistant;
    }
    if (test("e", c->l_OM == 1 && c->d_OM == 1 && c->cSCS == wbAllModes && c->l_ACS != c->d_ACS,
             [&] {
               return "both may be modified, cSCS holds all five modes and one ACS, " +
                      modeList(std::max(c->l_ACS, c->d_ACS), wb) +
                      ", is greater than the other (the smaller side takes it over)";
             })) {
      // The side with the smaller ACS takes over the other side's ACS.
      c->oACS = std::max(c->l_ACS, c->d_ACS);
      return c->l_ACS > c->d_ACS ? Verdict::wbModifyDistant : Verdict::wbModifyLocal;
    }
  }
  // Common modes above 12.65, or both sides adaptive with nothing to change.
  if (tracing()) traceStep(TraceKind::sets, 1, "nothing to modify: oACS = iACS", c->iACS);
  c->oACS = c->iACS;
  return Verdict::wbNoModification;
}

Verdict decideAmr(TfoConfig* c) {
  determine_IACS(c);
  determine_OACS(c);
  if (tracing()) traceStep(TraceKind::test, 0, "verdict tests:");
  if (test("a", c->l_ACS == c->d_ACS, [&] {
        return "the local ACS " + modeList(c->l_ACS) + " equals the distant ACS " +
               modeList(c->d_ACS);
      }))
    return Verdict::amrSameAcs;
  std::size_t heading = 0;
  if (tracing()) heading = testHeading("b", "FR-HR matching of iACS " + modeList(c->iACS));
  if (testOutcome(heading, FR_HR_matching(c))) return Verdict::amrFrHrMatching;
  if (tracing()) {
    heading = testHeading("c", "oACS " + modeList(c->oACS) + " empty or not acceptable");
  }
  if (testOutcome(heading, c->oACS == 0 || !acceptable(c, c->oACS))) {
    return c->l_OM == 1 || c->d_OM == 1 ? Verdict::amrMismatchResolution
                                        : Verdict::amrVariousReasons;
  }
  if (test("d", c->iACS == c->oACS,
           [&] { return "iACS " + modeList(c->iACS) + " equals oACS " + modeList(c->oACS); }))
    return Verdict::amrImmediate;
  if (test("e", contiguous_subset(c->iACS, c->oACS) != 0, [&] {
        return "iACS " + modeList(c->iACS) + " is a lower part of oACS " + modeList(c->oACS);
      }))
    return Verdict::amrThenOptimisation;
  return Verdict::amrAfterChange;
}

Verdict decideUmtsAmr(TfoConfig* c) {
  determine_IACS(c);
  determine_OACS(c);
  c->iACS = c->l_ACS & c->d_ACS;
  if (tracing()) {
    traceStep(TraceKind::sets, 0,
              "single-mode rule: iACS = local ACS AND distant ACS = " + modeList(c->iACS), c->iACS);
    traceStep(TraceKind::test, 0, "verdict tests:");
  }
  if (test("a", nModes(c->iACS) == 1 && c->l_ACS == c->d_ACS,
           [] { return std::string("both sides use the same single mode"); }))
    return Verdict::umtsOneCommonMode;
  if (test("b", c->l_OM == 0 && c->d_OM == 0,
           [] { return std::string("neither side may be modified"); }))
    return Verdict::umtsNoSideCanAdapt;
  if (test("c", c->l_OM == 1 && c->d_OM == 0,
           [] { return std::string("only the local side may be modified"); })) {
    if (!test("c1", nModes(c->d_ACS) == 1,
              [&] { return "the distant ACS " + modeList(c->d_ACS) + " holds a single mode"; }))
      return Verdict::umtsDistantHasModes;
    c->iACS = c->d_ACS & c->l_SCS;
    return test("c2", nModes(c->iACS) == 1,
                [&] {
                  return "the local SCS supports it: iACS = distant ACS AND local SCS = " +
                         modeList(c->iACS);
                })
               ? Verdict::umtsLocalAdapts
               : Verdict::umtsLocalFindsNoMode;
  }
  if (test("d", c->l_OM == 0 && c->d_OM == 1,
           [] { return std::string("only the distant side may be modified"); })) {
    if (!test("d1", nModes(c->l_ACS) == 1,
              [&] { return "the local ACS " + modeList(c->l_ACS) + " holds a single mode"; }))
      return Verdict::umtsLocalHasModes;
    c->iACS = c->l_ACS & c->d_SCS;
    return test("d2", nModes(c->iACS) == 1,
                [&] {
                  return "the distant SCS supports it: iACS = local ACS AND distant SCS = " +
                         modeList(c->iACS);
                })
               ? Verdict::umtsDistantAdapts
               : Verdict::umtsDistantFindsNoMode;
  }
  c->cSCS = c->l_SCS & c->d_SCS;
  if (tracing()) {
    traceStep(TraceKind::test, 1,
              "e. both sides may be modified: one mode of cSCS " + modeList(c->cSCS) +
                  ", the first in the order 6.70, 7.40, 5.90, 5.15, 4.75, 7.95, 10.2, 12.2",
              c->cSCS, true);
  }
  for (ModeSet mode : singleModePreference) {
    c->oACS = c->cSCS & mode;
    if (c->oACS != 0) {
      if (tracing()) traceStep(TraceKind::sets, 2, "oACS = " + modeList(c->oACS), c->oACS);
      return Verdict::umtsBothAdaptFound;
    }
  }
  if (tracing()) traceStep(TraceKind::sets, 2, "cSCS is empty: no mode", 0);
  return Verdict::umtsBothAdaptNone;
}

Verdict decidePairClass(TfoConfig* c, PairClass kind) {
  switch (kind) {
    case PairClass::fixedWb:
      c->iACS = c->oACS = c->cSCS = wbModes6_60to12_65;
      if (tracing()) {
        traceStep(TraceKind::sets, 0,
                  "iACS, oACS and cSCS = {12.65, 8.85, 6.60}, whatever the sides hold",
                  wbModes6_60to12_65);
      }
      return Verdict::wbNoModification;
    case PairClass::adaptiveWb: return decideAdaptiveWb(c);
    case PairClass::amr: return decideAmr(c);
    case PairClass::umtsAmr: return decideUmtsAmr(c);
    case PairClass::equalGsm: return Verdict::gsmImmediate;
    case PairClass::other: break;
  }
  return Verdict::notPossible;
}

}  // namespace

const VerdictText& verdictText(Verdict verdict) { return verdictTexts[static_cast<int>(verdict)]; }

Verdict decideTfo(TfoConfig* c) {
  const PairClass kind = pairClass(c->l_Type, c->d_Type);
  if (tracing()) {
    traceStep(TraceKind::pairClass, 0,
              "pair: " + sides(c) + ", " + std::string(classNames[static_cast<int>(kind)]) + " (" +
                  std::string(classReason(c->l_Type, c->d_Type, kind)) + ")");
  }
  const Verdict verdict = decidePairClass(c, kind);
  if (tracing()) traceVerdict(verdict);
  return verdict;
}

int tfo_decision_main(TfoConfig* config) {
  const PairClass kind = pairClass(config->l_Type, config->d_Type);
  for (std::string_view part : verdictText(decideTfo(config))) {
    if (!part.empty()) writeOut(part);
  }
  return kind == PairClass::fixedWb || kind == PairClass::adaptiveWb ? 1 : 0;
}

// ---- Immediate and optimised sets ------------------------------------------

namespace {

// Runs in every round of every cut.
[[gnu::always_inline]] inline bool isLowerPart(ModeSet candidate, ModeSet reference) {
  if (candidate == 0) return false;
  // Cut the reference just above the candidate's highest mode.
  const unsigned below = (findHighest(candidate) << 1) - 1u;
  return candidate == (reference & below);
}

}  // namespace

int contiguous_subset(ModeSet candidate, ModeSet reference) {
  return isLowerPart(candidate, reference) ? 1 : 0;
}

namespace {

void traceRemoval(ModeSet candidate, unsigned mode, bool lowerOfLocal, bool lowerOfDistant,
                  ModeSet localSet, ModeSet distantSet, int limit) {
  std::string why = modeList(candidate);
  if (!lowerOfLocal) {
    why += " is not a lower part of the local ACS " + modeList(localSet);
  } else if (!lowerOfDistant) {
    why += " is not a lower part of the distant ACS " + modeList(distantSet);
  } else {
    why += " holds " + std::to_string(nModes(candidate)) + " modes, more than " +
           std::to_string(limit);
  }
  traceStep(TraceKind::removal, 1, "removes " + modeOf(static_cast<ModeSet>(mode)) + ": " + why,
            static_cast<ModeSet>(candidate & ~mode));
}

}  // namespace

ModeSet contiguous_subset_selection(ModeSet candidate, int localFlag, int distantFlag,
                                    ModeSet localSet, ModeSet distantSet, int limit) {
  for (unsigned mask = mode12_2; mask != 0; mask >>= 1) {
    const bool lowerOfLocal = localFlag != 0 || isLowerPart(candidate, localSet);
    const bool lowerOfBoth =
        lowerOfLocal && (distantFlag != 0 || isLowerPart(candidate, distantSet));
    if (lowerOfBoth && nModes(candidate) <= limit) break;
    if (tracing() && (candidate & mask) != 0)
      traceRemoval(candidate, mask, lowerOfLocal, lowerOfBoth, localSet, distantSet, limit);
    candidate = static_cast<ModeSet>(candidate & ~mask);
  }
  return candidate;
}

int determine_IACS(TfoConfig* c) {
  c->cSCS = c->l_SCS & c->d_SCS;
  c->cMACS = std::min(c->l_MACS, c->d_MACS);
  const ModeSet common = c->l_ACS & c->d_ACS;
  if (tracing()) {
    traceStep(TraceKind::sets, 0, "cSCS = local SCS AND distant SCS = " + modeList(c->cSCS),
              c->cSCS);
    traceStep(TraceKind::sets, 0,
              "cMACS = the smaller MACS, of " + std::to_string(c->l_MACS) + " and " +
                  std::to_string(c->d_MACS) + " = " + std::to_string(c->cMACS));
    traceStep(TraceKind::cut, 0,
              "iACS: the common ACS " + modeList(common) +
                  ", cut from the top to a lower part of both ACSs with at most cMACS modes",
              common);
  }
  c->iACS = contiguous_subset_selection(common, 0, 0, c->l_ACS, c->d_ACS, c->cMACS);
  if (tracing()) traceStep(TraceKind::sets, 1, "iACS = " + modeList(c->iACS), c->iACS);
  return 0;
}

int determine_OACS(TfoConfig* c) {
  if (c->l_OM == 0 && c->d_OM == 0) {
    calc_OACS_case1(c);
  } else if (c->l_OM != 0 && c->d_OM != 0) {
    const int rate = rateKind(c->l_Type, c->d_Type);
    if (tracing()) {
      traceStep(TraceKind::way, 0,
                "oACS: both sides may be modified: chosen from cSCS " + modeList(c->cSCS) +
                    " by the " + (rate != 0 ? "full-rate" : "half-rate") + " rules, at most " +
                    std::to_string(c->cMACS) + " modes",
                c->cSCS);
    }
    c->oACS = calc_OACS(c->cSCS, c->cMACS, rate);
  } else {
    calc_OACS_case2(c);
  }
  if (tracing()) traceStep(TraceKind::sets, 1, "oACS = " + modeList(c->oACS), c->oACS);
  return 0;
}

int calc_OACS_case1(TfoConfig* c) {
  const ModeSet common = c->l_ACS & c->d_ACS;
  const bool lowerOfBoth =
      contiguous_subset(common, c->l_ACS) && contiguous_subset(common, c->d_ACS);
  if (tracing()) {
    traceStep(TraceKind::way, 0,
              "oACS: neither side may be modified: the common ACS " + modeList(common) +
                  (lowerOfBoth ? ", a lower part of both ACSs"
                               : ", cut from the top to a lower part of both ACSs"),
              common);
  }
  if (lowerOfBoth) {
    c->oACS = common;
  } else {
    c->oACS = contiguous_subset_selection(common, c->l_OM, c->d_OM, c->l_ACS, c->d_ACS, c->cMACS);
  }
  return 0;
}

int calc_OACS_case2(TfoConfig* c) {
  ModeSet fixedAcs;
  ModeSet supported;
  if (c->l_OM == 1 && c->d_OM == 0) {
    fixedAcs = c->d_ACS;
    supported = c->l_SCS;
  } else if (c->l_OM == 0 && c->d_OM == 1) {
    fixedAcs = c->l_ACS;
    supported = c->d_SCS;
  } else {
    failInternally("ERROR in calc_OACS_case2()\n");
  }
  const ModeSet common = supported & fixedAcs;
  const bool passes = contiguous_subset(common, fixedAcs) && nModes(common) <= c->cMACS;
  if (tracing()) {
    const bool localAdapts = c->l_OM == 1;
    traceStep(TraceKind::way, 0,
              std::string("oACS: only the ") + (localAdapts ? "local" : "distant") +
                  " side may be modified: the part of the " + (localAdapts ? "distant" : "local") +
                  " ACS " + modeList(fixedAcs) + " that its SCS " + modeList(supported) +
                  " supports, " + modeList(common) +
                  (passes ? ", a lower part of that ACS with at most cMACS modes"
                          : ", cut from the top to a lower part of that ACS with at most cMACS "
                            "modes"),
              common);
  }
  if (passes) {
    c->oACS = common;
  } else {
    c->oACS = contiguous_subset_selection(common, c->l_OM, c->d_OM, c->l_ACS, c->d_ACS, c->cMACS);
  }
  return 0;
}

// ---- Acceptability ---------------------------------------------------------

int acceptable(TfoConfig* c, ModeSet candidate) {
  return lowModeRule(c->l_ACS, c->d_ACS, candidate, rateKind(c->l_Type, c->d_Type)) &&
                 highModeRule(c->l_ACS, c->d_ACS, candidate)
             ? 1
             : 0;
}

int FR_HR_matching(TfoConfig* c) {
  auto pairsWithHr = [](CodecType t) { return t == FR_AMR || t == OHR_AMR || t == UMTS_AMR_2; };
  const bool frHrPair = (c->d_Type == HR_AMR && pairsWithHr(c->l_Type)) ||
                        (c->l_Type == HR_AMR && pairsWithHr(c->d_Type));
  if (tracing() && (!frHrPair || c->iACS == 0)) {
    traceStep(TraceKind::test, 2,
              !frHrPair ? sides(c) + " is no pair of HR_AMR with FR_AMR, OHR_AMR or UMTS_AMR_2"
                        : std::string("iACS is empty"));
  }
  if (!frHrPair || c->iACS == 0) return 0;
  return acceptable(c, c->iACS);
}

}  // namespace tfo
