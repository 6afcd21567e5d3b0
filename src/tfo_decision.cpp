// The TFO decision: pair classes, the immediate and optimised sets, the
// acceptability tests, the verdicts, and the display names of types and modes.
#include <algorithm>
#include <bit>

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

Verdict decideAdaptiveWb(TfoConfig* c) {
  c->iACS = c->l_ACS & c->d_ACS;
  c->cSCS = c->l_SCS & c->d_SCS;
  if (c->iACS <= wbModes6_60to12_65) {
    if (c->l_OM == 0 && c->d_OM == 0) {
      c->oACS = wbModes6_60to12_65;
      return Verdict::wbNoModification;
    }
    if (c->l_OM == 1 && c->d_OM == 0) {
      c->oACS = c->d_ACS;
      return Verdict::wbModifyLocal;
    }
    if (c->l_OM == 0 && c->d_OM == 1) {
      c->oACS = c->l_ACS;
      return Verdict::wbModifyDistant;
    }
    if (c->l_OM == 1 && c->d_OM == 1 && c->cSCS == wbAllModes && c->l_ACS != c->d_ACS) {
      // The side with the smaller ACS takes over the other side's ACS.
      c->oACS = std::max(c->l_ACS, c->d_ACS);
      return c->l_ACS > c->d_ACS ? Verdict::wbModifyDistant : Verdict::wbModifyLocal;
    }
  }
  // Common modes above 12.65, or both sides adaptive with nothing to change.
  c->oACS = c->iACS;
  return Verdict::wbNoModification;
}

Verdict decideAmr(TfoConfig* c) {
  determine_IACS(c);
  determine_OACS(c);
  if (c->l_ACS == c->d_ACS) return Verdict::amrSameAcs;
  if (FR_HR_matching(c)) return Verdict::amrFrHrMatching;
  if (c->oACS == 0 || !acceptable(c, c->oACS)) {
    return c->l_OM == 1 || c->d_OM == 1 ? Verdict::amrMismatchResolution
                                        : Verdict::amrVariousReasons;
  }
  if (c->iACS == c->oACS) return Verdict::amrImmediate;
  if (contiguous_subset(c->iACS, c->oACS)) return Verdict::amrThenOptimisation;
  return Verdict::amrAfterChange;
}

Verdict decideUmtsAmr(TfoConfig* c) {
  determine_IACS(c);
  determine_OACS(c);
  c->iACS = c->l_ACS & c->d_ACS;
  if (nModes(c->iACS) == 1 && c->l_ACS == c->d_ACS) return Verdict::umtsOneCommonMode;
  if (c->l_OM == 0 && c->d_OM == 0) return Verdict::umtsNoSideCanAdapt;
  if (c->l_OM == 1 && c->d_OM == 0) {
    if (nModes(c->d_ACS) != 1) return Verdict::umtsDistantHasModes;
    c->iACS = c->d_ACS & c->l_SCS;
    return nModes(c->iACS) == 1 ? Verdict::umtsLocalAdapts : Verdict::umtsLocalFindsNoMode;
  }
  if (c->l_OM == 0 && c->d_OM == 1) {
    if (nModes(c->l_ACS) != 1) return Verdict::umtsLocalHasModes;
    c->iACS = c->l_ACS & c->d_SCS;
    return nModes(c->iACS) == 1 ? Verdict::umtsDistantAdapts : Verdict::umtsDistantFindsNoMode;
  }
  c->cSCS = c->l_SCS & c->d_SCS;
  for (ModeSet mode : singleModePreference) {
    c->oACS = c->cSCS & mode;
    if (c->oACS != 0) return Verdict::umtsBothAdaptFound;
  }
  return Verdict::umtsBothAdaptNone;
}

}  // namespace

const VerdictText& verdictText(Verdict verdict) { return verdictTexts[static_cast<int>(verdict)]; }

Verdict decideTfo(TfoConfig* c) {
  switch (pairClass(c->l_Type, c->d_Type)) {
    case PairClass::fixedWb:
      c->iACS = c->oACS = c->cSCS = wbModes6_60to12_65;
      return Verdict::wbNoModification;
    case PairClass::adaptiveWb: return decideAdaptiveWb(c);
    case PairClass::amr: return decideAmr(c);
    case PairClass::umtsAmr: return decideUmtsAmr(c);
    case PairClass::equalGsm: return Verdict::gsmImmediate;
    case PairClass::other: break;
  }
  return Verdict::notPossible;
}

int tfo_decision_main(TfoConfig* config) {
  const PairClass kind = pairClass(config->l_Type, config->d_Type);
  for (std::string_view part : verdictText(decideTfo(config))) {
    if (!part.empty()) writeOut(part);
  }
  return kind == PairClass::fixedWb || kind == PairClass::adaptiveWb ? 1 : 0;
}

// ---- Immediate and optimised sets ------------------------------------------

int contiguous_subset(ModeSet candidate, ModeSet reference) {
  if (candidate == 0) return 0;
  // Cut the reference just above the candidate's highest mode.
  const unsigned below = (findHighest(candidate) << 1) - 1u;
  return candidate == (reference & below) ? 1 : 0;
}

ModeSet contiguous_subset_selection(ModeSet candidate, int localFlag, int distantFlag,
                                    ModeSet localSet, ModeSet distantSet, int limit) {
  for (unsigned mask = mode12_2; mask != 0; mask >>= 1) {
    if ((localFlag != 0 || contiguous_subset(candidate, localSet)) &&
        (distantFlag != 0 || contiguous_subset(candidate, distantSet)) &&
        nModes(candidate) <= limit)
      break;
    candidate = static_cast<ModeSet>(candidate & ~mask);
  }
  return candidate;
}

int determine_IACS(TfoConfig* c) {
  c->cSCS = c->l_SCS & c->d_SCS;
  c->cMACS = std::min(c->l_MACS, c->d_MACS);
  c->iACS = contiguous_subset_selection(c->l_ACS & c->d_ACS, 0, 0, c->l_ACS, c->d_ACS, c->cMACS);
  return 0;
}

int determine_OACS(TfoConfig* c) {
  if (c->l_OM == 0 && c->d_OM == 0) {
    calc_OACS_case1(c);
  } else if (c->l_OM != 0 && c->d_OM != 0) {
    c->oACS = calc_OACS(c->cSCS, c->cMACS, rateKind(c->l_Type, c->d_Type));
  } else {
    calc_OACS_case2(c);
  }
  return 0;
}

int calc_OACS_case1(TfoConfig* c) {
  const ModeSet common = c->l_ACS & c->d_ACS;
  if (contiguous_subset(common, c->l_ACS) && contiguous_subset(common, c->d_ACS)) {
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
  if (contiguous_subset(common, fixedAcs) && nModes(common) <= c->cMACS) {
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
  if (!frHrPair || c->iACS == 0) return 0;
  return acceptable(c, c->iACS);
}

}  // namespace tfo
