// SPDX-License-Identifier: Apache-2.0
// Pair classes, immediate and optimised sets, acceptability, the verdicts,
// and the display names of codec types and modes.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "decide/acs_sets.h"
#include "decide/names.h"
#include "decide/tfo_decision.h"
#include "decide/trace_words.h"
#include "output/output.h"
#include "read/reader.h"
#include "read/refusals.h"

namespace tfo {
namespace {

// The record that the input reader fills for one accepted line.
TfoConfig pairFrom(std::string_view line) {
  // Zeroed so that a field the reader does not write starts at zero; the GSM and notPossible rows
  // further down expect all three sets to be 0 after the decision.
  TfoConfig config{};
  LineContext context;
  const ScannedLine recognised = recogniseLine(line, &context, &config);
  // This check is not fatal, because ASSERT cannot be used in a function that returns a value.
  // After a refused line the record still goes back to the caller, whose own expectations may then
  // fail too.
  EXPECT_EQ(recognised.kind, LineKind::accepted)
      << line << ": " << refusalMessage(recognised.refusal);
  return config;
}

TEST(Naming, CodecNames) {
  // The names are padded with blanks to eleven characters and the comparison includes the padding.
  // The loop indexes this array up to codecTypeCount, so a new codec type needs its entry here at
  // the matching place.
  const std::string_view names[] = {"HR_AMR     ", "FR_AMR     ", "UMTS_AMR   ", "UMTS_AMR_2 ",
                                    "OHR_AMR    ", "FR_AMR-WB  ", "OHR_AMR-WB ", "OFR_AMR-WB ",
                                    "UMTS_AMR-WB", "GSM_EFR    ", "GSM_FR     ", "GSM_HR     "};
  for (int type = 0; type < codecTypeCount; ++type)
    EXPECT_EQ(codecName(static_cast<CodecType>(type)), names[type]);
}

// A valid mode argument has one bit set. 0 has none, 3 and 6 have two, and 256 and 32 lie one
// place above the highest mode: bit 8 after the AMR bits 0 to 7, bit 5 after the wideband bits 0
// to 4.
TEST(Naming, BadArgumentsGivePlaceholders) {
  EXPECT_EQ(codecName(static_cast<CodecType>(12)), "????????????");
  EXPECT_EQ(codecName(static_cast<CodecType>(-1)), "????????????");
  for (unsigned mode : {0u, 3u, 256u}) EXPECT_EQ(modeName(mode), "????") << mode;
  for (unsigned mode : {0u, 6u, 32u}) EXPECT_EQ(WBmodeName(mode), "????") << mode;
}

// A set is written from its highest bit down: 0x95 has bits 7, 4, 2 and 0, giving 12.2, 7.40,
// 5.90, 4.75. The flag picks the wideband names, which lose their padding blank inside a list.
TEST(Naming, SetsAndModesInWords) {
  EXPECT_EQ(modeNames(0x95), "12.2, 7.40, 5.90, 4.75");
  EXPECT_EQ(modeNames(0xC0, false, " or "), "12.2 or 10.2");
  EXPECT_EQ(modeNames(0x07, true, " "), "12.65 8.85 6.60");
  EXPECT_EQ(modeList(0x00), "{}");
  EXPECT_EQ(modeList(0x11, true), "{23.85, 6.60}");
  EXPECT_EQ(modeOf(0), "none");
}

// Bit 0 is the lowest rate and each higher bit the next rate up, so cutting a set from the top
// means clearing its highest bits first.
TEST(Naming, ModeNames) {
  const std::string_view amr[] = {"4.75", "5.15", "5.90", "6.70", "7.40", "7.95", "10.2", "12.2"};
  const std::string_view wb[] = {" 6.60", " 8.85", "12.65", "15.85", "23.85"};
  for (unsigned bit = 0; bit < 8; ++bit) EXPECT_EQ(modeName(1u << bit), amr[bit]);
  for (unsigned bit = 0; bit < 5; ++bit) EXPECT_EQ(WBmodeName(1u << bit), wb[bit]);
}

TEST(PairClasses, EveryOrderedPair) {
  // Rows local, columns distant, in codec type order; digits are the classes.
  const char* const matrix[] = {
      "336336666666", "336336666666", "663466666666", "334336666666",
      "336336666666", "666661111666", "666661111666", "666661122666",
      "666661122666", "666666666566", "666666666656", "666666666665",
  };
  for (int l = 0; l < codecTypeCount; ++l) {
    for (int d = 0; d < codecTypeCount; ++d) {
      // The digits count from 1 and the enumerators from 0: the 4 for local UMTS_AMR and distant
      // UMTS_AMR_2 becomes '4' - '1' = 3.
      const int expected = matrix[l][d] - '1';
      EXPECT_EQ(static_cast<int>(pairClass(static_cast<CodecType>(l), static_cast<CodecType>(d))),
                expected)
          << "local " << l << " distant " << d;
    }
  }
  // Both values are equal but out of range, so equality of the two types alone must not be enough
  // for a class of compatible pairs.
  EXPECT_EQ(pairClass(static_cast<CodecType>(12), static_cast<CodecType>(12)), PairClass::other);
}

// A candidate passes when it is not empty and holds the lowest modes of the reference without a
// gap. 0x15 passes against 0x95, but fails against 0x1D because that set also has bit 3, between
// the candidate's bits 4 and 2.
TEST(LowerPart, ContiguousSubset) {
  struct Case {
    ModeSet candidate, reference;
    int expected;
  };
  const Case cases[] = {
      {0x05, 0x0D, 1}, {0x0D, 0x0D, 1}, {0x09, 0x0D, 0},  // 5.90 missing
      {0x04, 0x0D, 0},                                    // 4.75 missing
      {0x02, 0x0D, 0},                                    // 5.15 not in the reference
      {0x00, 0x0D, 0}, {0x00, 0x00, 0}, {0xFF, 0xFF, 1}, {0x95, 0x95, 1},
      {0x15, 0x95, 1}, {0x15, 0x1D, 0}, {0x01, 0x01, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(contiguous_subset(c.candidate, c.reference), c.expected)
        << int{c.candidate} << " of " << int{c.reference};
  }
}

// Modes are dropped from the top until the rest fits the limit and is a lower part of each set
// whose flag is 0; a set with flag 1 is not consulted. In the first case 0x15 fits 0x95 but skips
// bit 3 of 0x1D, so bit 4 goes and 0x05 passes both.
TEST(LowerPart, SelectionCutsFromTheTop) {
  struct Case {
    ModeSet candidate;
    int localFlag, distantFlag;
    ModeSet local, distant;
    int limit;
    ModeSet expected;
  };
  const Case cases[] = {
      {0x15, 0, 0, 0x95, 0x1D, 4, 0x05}, {0x1D, 1, 0, 0x05, 0x1D, 2, 0x05},  // the limit binds
      {0x85, 0, 0, 0x85, 0x95, 3, 0x05}, {0x15, 1, 1, 0x00, 0x00, 8, 0x15},  // nothing binds
      {0x15, 0, 0, 0x02, 0x02, 8, 0x00},  // no lower part passes: empty
      {0xFF, 1, 1, 0, 0, 0, 0x00},
  };
  for (const Case& c : cases) {
    DecisionNotes notes;
    EXPECT_EQ(contiguous_subset_selection(notes, c.candidate, c.localFlag, c.distantFlag, c.local,
                                          c.distant, c.limit),
              c.expected)
        << int{c.candidate};
  }
}

// The cut at once gives what the cut mode by mode gives (as the trace
// follows it), for every candidate, pair of sets, flags and limit.
TEST(LowerPart, CutAtOnceAgreesWithTheCutByModes) {
  // Mismatches are counted and checked once at the end, as the loops make 256 * 256 * 256 =
  // 16,777,216 comparisons.
  long differ = 0;
  for (unsigned candidate = 0; candidate < 256; ++candidate) {
    for (unsigned local = 0; local < 256; ++local) {
      for (unsigned distant = 0; distant < 256; ++distant) {
        // Every flag pair and limit in turn, spread over the sets.
        const unsigned mix = candidate * 7 + local * 3 + distant;
        const int localFlag = mix & 1, distantFlag = (mix >> 1) & 1;
        // The remainder runs from 0 to 10, so the limit also takes values below zero and above the
        // eight modes a set can hold. Candidate 0, local 1, distant 2 give mix 5: flags 1 and 0,
        // limit 1 - 1 = 0.
        const int limit = static_cast<int>((mix >> 2) % 11) - 1;  // -1 to 9
        const auto c = static_cast<ModeSet>(candidate), l = static_cast<ModeSet>(local),
                   d = static_cast<ModeSet>(distant);
        if (lowerPartCut(c, localFlag, distantFlag, l, d, limit) !=
            lowerPartCutByModes(c, localFlag, distantFlag, l, d, limit))
          ++differ;
      }
    }
  }
  EXPECT_EQ(differ, 0);
}

// cSCS is the intersection of both SCS and cMACS the smaller MACS. In the fourth case the common
// ACS is 0x85, which skips bit 4 of the distant 0x95, so the cut leaves iACS 0x05 although cMACS 3
// would allow three modes.
TEST(ImmediateSet, CommonSetsAndLimit) {
  struct Case {
    std::string_view line;
    ModeSet cSCS;
    int cMACS;
    ModeSet iACS;
  };
  const Case cases[] = {
      {"FR_AMR 1 FR_AMR 10", 0x15, 4, 0x05},
      {"FR_AMR 0 FR_AMR 2", 0x00, 1, 0x00},  // no common mode
      {"FR_AMR ---x-x-x ---x-x-x 4 n FR_AMR -----x-x -----x-x 2 n", 0x05, 2, 0x05},
      {"UMTS_AMR x----x-x x----x-x 3 n UMTS_AMR x--x-x-x x--x-x-x 4 n", 0x85, 3, 0x05},
      {"FR_AMR 9 FR_AMR 9", 0x0D, 3, 0x0D},
  };
  for (const Case& c : cases) {
    TfoConfig config = pairFrom(c.line);
    DecisionNotes notes;
    // No case expects 99, so the test fails if determine_IACS leaves cMACS unwritten.
    config.cMACS = 99;
    determine_IACS(notes, &config);
    EXPECT_EQ(config.cSCS, c.cSCS) << c.line;
    EXPECT_EQ(config.cMACS, c.cMACS) << c.line;
    EXPECT_EQ(config.iACS, c.iACS) << c.line;
  }
}

// A side with OM y does not bind the result through its ACS, while a side with n does. In the
// second case the common SCS is 0x15, but the local ACS 0x1D has bit 3 as well, so 0x05 remains.
TEST(OptimisedSet, OneSideAdapts) {
  struct Case {
    std::string_view line;
    ModeSet oACS;
  };
  const Case cases[] = {
      // The local side is to adopt the whole distant ACS.
      {"FR_AMR ---x-x-x xxxxxx-x 4 y FR_AMR x--x-x-x x--x-x-x 4 n", 0x95},
      // Bound by the local ACS only.
      {"FR_AMR ---xxx-x ---xxx-x 4 n FR_AMR x--x-x-x x--x-x-x 4 y", 0x05},
      // A whole lower part, but over cMACS.
      {"FR_AMR -----x-x ---xxx-x 2 y FR_AMR ---xxx-x ---xxx-x 4 n", 0x05},
  };
  for (const Case& c : cases) {
    TfoConfig config = pairFrom(c.line);
    DecisionNotes notes;
    // This call comes first because it writes cSCS, cMACS and iACS into the record that
    // determine_OACS is then given.
    determine_IACS(notes, &config);
    determine_OACS(notes, &config);
    EXPECT_EQ(config.oACS, c.oACS) << c.line;
  }
}

// One HR_AMR on either side is enough for kind 0; OHR_AMR does not count as HR_AMR here.
TEST(OptimisedSet, RateKindFollowsHrAmr) {
  EXPECT_EQ(rateKind(HR_AMR, HR_AMR), 0);
  EXPECT_EQ(rateKind(FR_AMR, HR_AMR), 0);
  EXPECT_EQ(rateKind(HR_AMR, UMTS_AMR_2), 0);
  EXPECT_EQ(rateKind(OHR_AMR, OHR_AMR), 1);
  EXPECT_EQ(rateKind(FR_AMR, UMTS_AMR_2), 1);
}

TEST(OptimisedSet, InvalidOmCombinationIsAnInternalFailure) {
  TfoConfig config = pairFrom("FR_AMR 1 FR_AMR 1");
  // The reader turns y and n into 1 and 0, so a value of 2 has to be set by hand after the line is
  // read. The failure is reported as text in the notes.
  config.l_OM = 2;
  config.d_OM = 0;
  DecisionNotes notes;
  calc_OACS_case2(notes, &config);
  EXPECT_EQ(notes.failure, "ERROR in calc_OACS_case2()\n");
}

// A match takes HR_AMR on exactly one side, with FR_AMR, OHR_AMR or UMTS_AMR_2 on the other, in
// either order. UMTS_AMR does not qualify.
TEST(Acceptability, FrHrMatchingPairs) {
  struct Case {
    CodecType local, distant;
    int expected;
  };
  const Case cases[] = {
      {FR_AMR, HR_AMR, 1}, {OHR_AMR, HR_AMR, 1}, {UMTS_AMR_2, HR_AMR, 1},
      {HR_AMR, FR_AMR, 1}, {HR_AMR, OHR_AMR, 1}, {HR_AMR, UMTS_AMR_2, 1},
      {HR_AMR, HR_AMR, 0}, {FR_AMR, FR_AMR, 0},  {UMTS_AMR, HR_AMR, 0},
  };
  for (const Case& c : cases) {
    TfoConfig config{};
    DecisionNotes notes;
    config.l_Type = c.local;
    config.d_Type = c.distant;
    config.l_ACS = config.d_ACS = config.iACS = 0x15;
    EXPECT_EQ(FR_HR_matching(notes, &config), c.expected) << c.local << " " << c.distant;
    // Both ACS stay equal at 0x15, so the refusal can come from the empty iACS alone.
    config.iACS = 0;
    EXPECT_EQ(FR_HR_matching(notes, &config), 0) << "empty iACS";
  }
}

// Rows give the sets in the order iACS, oACS, cSCS, unlike the ImmediateSet cases, which start
// with cSCS. As the three share a type, swapped values would still compile.
struct DecisionCase {
  std::string_view line;
  Verdict verdict;
  ModeSet iACS, oACS, cSCS;
};

// One or more pairs for every verdict, with the sets the table shows.
const DecisionCase decisionCases[] = {
    {"FR_AMR_WB 0 UMTS_AMR_WB 4", Verdict::wbNoModification, 0x07, 0x07, 0x07},
    {"UMTS_AMR_WB 2 UMTS_AMR_WB 4", Verdict::wbNoModification, 0x07, 0x07, 0x07},
    {"UMTS_AMR_WB 4 UMTS_AMR_WB 5", Verdict::wbNoModification, 0x17, 0x17, 0x17},
    {"UMTS_AMR_WB 3 UMTS_AMR_WB 5", Verdict::wbModifyLocal, 0x07, 0x17, 0x1F},
    {"UMTS_AMR_WB 5 UMTS_AMR_WB 3", Verdict::wbModifyDistant, 0x07, 0x17, 0x1F},
    {"UMTS_AMR_WB 0 UMTS_AMR_WB 1", Verdict::wbModifyDistant, 0x07, 0x07, 0x07},
    {"OFR_AMR_WB 1 UMTS_AMR_WB 0", Verdict::wbModifyLocal, 0x07, 0x07, 0x07},
    {"UMTS_AMR_WB 1 UMTS_AMR_WB 1", Verdict::wbNoModification, 0x07, 0x07, 0x1F},
    {"FR_AMR 10 FR_AMR 10", Verdict::amrSameAcs, 0x1D, 0x1D, 0x1D},
    {"FR_AMR 1 HR_AMR 1", Verdict::amrFrHrMatching, 0x15, 0x15, 0x15},
    {"FR_AMR 13 FR_AMR 7", Verdict::amrMismatchResolution, 0x00, 0x80, 0x80},
    {"FR_AMR 1 FR_AMR 10", Verdict::amrVariousReasons, 0x05, 0x05, 0x15},
    {"FR_AMR 0 FR_AMR 2", Verdict::amrVariousReasons, 0x00, 0x00, 0x00},
    {"FR_AMR 12 FR_AMR 10", Verdict::amrImmediate, 0x0D, 0x0D, 0x0D},
    {"FR_AMR 11 FR_AMR 1", Verdict::amrThenOptimisation, 0x05, 0x95, 0x95},
    {"FR_AMR 11 FR_AMR 3", Verdict::amrAfterChange, 0x00, 0x08, 0x08},
    {"FR_AMR 11 FR_AMR 13", Verdict::amrThenOptimisation, 0x0D, 0x4D, 0xFD},
    {"UMTS_AMR 2 UMTS_AMR_2 2", Verdict::umtsOneCommonMode, 0x04, 0x04, 0x04},
    {"UMTS_AMR 0 UMTS_AMR_2 2", Verdict::umtsNoSideCanAdapt, 0x00, 0x00, 0x00},
    {"UMTS_AMR 11 UMTS_AMR_2 1", Verdict::umtsDistantHasModes, 0x15, 0x95, 0x95},
    {"UMTS_AMR 11 UMTS_AMR_2 2", Verdict::umtsLocalAdapts, 0x04, 0x04, 0x04},
    {"UMTS_AMR 11 UMTS_AMR_2 ------x- ------x- 1 n", Verdict::umtsLocalFindsNoMode, 0x00, 0x00,
     0x00},
    {"UMTS_AMR 1 UMTS_AMR_2 11", Verdict::umtsLocalHasModes, 0x15, 0x95, 0x95},
    {"UMTS_AMR 2 UMTS_AMR_2 11", Verdict::umtsDistantAdapts, 0x04, 0x04, 0x04},
    {"UMTS_AMR ------x- ------x- 1 n UMTS_AMR_2 ---xxx-x xxxxxx-x 4 y",
     Verdict::umtsDistantFindsNoMode, 0x00, 0x00, 0x00},
    {"UMTS_AMR 11 UMTS_AMR_2 13", Verdict::umtsBothAdaptFound, 0x0D, 0x08, 0xFD},
    {"UMTS_AMR ------x- ------x- 1 y UMTS_AMR_2 ---xxx-x xxxxxx-x 4 y", Verdict::umtsBothAdaptNone,
     0x00, 0x00, 0x00},
    {"GSM_EFR 1 GSM_EFR 1", Verdict::gsmImmediate, 0, 0, 0},
    {"UMTS_AMR 1 FR_AMR 1", Verdict::notPossible, 0, 0, 0},
    {"GSM_FR 1 GSM_EFR 1", Verdict::notPossible, 0, 0, 0},
    {"FR_AMR 1 FR_AMR_WB 0", Verdict::notPossible, 0, 0, 0},
};

TEST(Decision, VerdictsAndSets) {
  for (const DecisionCase& c : decisionCases) {
    TfoConfig config = pairFrom(c.line);
    DecisionNotes notes;
    // One call returns the verdict and also leaves the three sets in the record, so both outcomes
    // are checked from the same run.
    EXPECT_EQ(decideTfo(notes, &config), c.verdict) << c.line;
    EXPECT_EQ(config.iACS, c.iACS) << c.line;
    EXPECT_EQ(config.oACS, c.oACS) << c.line;
    EXPECT_EQ(config.cSCS, c.cSCS) << c.line;
  }
}

// This looks at the table alone and runs no decision; together with VerdictsAndSets it shows that
// each verdict can be produced. A new verdict fails here until it has a row.
TEST(Decision, EveryVerdictIsReached) {
  bool reached[verdictCount] = {};
  for (const DecisionCase& c : decisionCases) reached[static_cast<int>(c.verdict)] = true;
  for (int v = 0; v < verdictCount; ++v) EXPECT_TRUE(reached[v]) << "verdict " << v;
}

// The result does not say whether TFO is possible: the refused UMTS pair returns 0 just like the
// immediate GSM one, while the two wideband pairs return 1.
TEST(Decision, PrintsTheVerdictAndTellsAdaptiveClasses) {
  struct Case {
    std::string_view line;
    int result;
    std::string_view printed;
  };
  const Case cases[] = {
      {"FR_AMR_WB 0 UMTS_AMR_WB 4", 1, "Immediate TFO - no Modification necessary\n"},
      {"UMTS_AMR_WB 3 UMTS_AMR_WB 5", 1,
       "Immediate TFO - then Modification of local Configuration\n"},
      {"FR_AMR 10 FR_AMR 10", 0, "Immediate TFO on iACS; no further optimisation\n\n"},
      {"UMTS_AMR 1 UMTS_AMR_2 11", 0,
       "Since Dec 2004: UMTS_AMR and UMTS_AMR_2 are only compatible \n"
       "in single mode configurations! \n\n"
       "TFO is not possible: Local side has more than one mode and can not adapt\n\n"
       "The case that Rate Control could exclude the higher mode is not considered!\n\n"},
      {"GSM_HR 0 GSM_HR 0", 0, "Immediate TFO\n\n"},
  };
  for (const Case& c : cases) {
    TfoConfig config = pairFrom(c.line);
    std::string out, err;
    Output output;
    output.toMemory(&out, &err);
    const int result = Console(ConsoleOptions{}, "", output).tfo_decision_main(&config);
    // Flushed before the strings are compared, so that text still held by the output is counted.
    output.flush();
    EXPECT_EQ(result, c.result) << c.line;
    EXPECT_EQ(out, c.printed) << c.line;
    EXPECT_EQ(err, "");
  }
}

}  // namespace
}  // namespace tfo
