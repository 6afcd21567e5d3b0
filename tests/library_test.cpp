// SPDX-License-Identifier: Apache-2.0
// The pieces for other front ends are what the console prints, byte for byte.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>
#include <vector>

#include "preferred_lines.h"
#include "tfo/tfo.h"

namespace tfo {
namespace {

struct ConsoleRun {
  std::string out, err;
};

ConsoleRun console(const std::string& input) {
  ConsoleRun run;
  runConsoleOnText(input, &run.out, &run.err);
  return run;
}

// What the console prints for one accepted line, from the library's pieces.
std::string expectedConsoleOutput(const Decision& decision) {
  static const std::string empty = console("").out;  // help, prompt, banner
  static const std::size_t bannerSize = 3 * 76;
  static const std::string start = empty.substr(0, empty.size() - bannerSize);
  static const std::string banner = empty.substr(empty.size() - bannerSize);
  static const std::string prompt = " \nYour input, please; (e=exit h=help ;=comment):\n\n";
  const std::string separator = std::string(69, '-') + " \n==> ";
  return start + separator + std::string(decision.printedVerdict()) +
         std::string(decision.tableText()) + prompt + banner;
}

void expectSameAsConsole(const std::string& line) {
  const LineOutcome outcome = readLine(line);
  const ConsoleRun run = console(line + "\n");
  if (outcome.kind == LineKind::accepted) {
    EXPECT_EQ(run.out, expectedConsoleOutput(decidePair(outcome.pair))) << line;
    EXPECT_EQ(run.err, "") << line;
  } else {
    ASSERT_EQ(outcome.kind, LineKind::refused) << line;
    EXPECT_EQ(run.err, "\a\a" + std::string(outcome.message) + "\n") << line;
  }
}

TEST(Library, HelpExampleLines) {
  const char* const lines[] = {
      "GSM_EFR     1                        GSM_EFR    1",
      "FR_AMR      12                       HR_AMR     10",
      "FR_AMR      x--x-x-x xxxxxxxx 4 y    HR_AMR     ---x-x-x --xxxxxx 3 n",
      "UMTS_AMR    x------- xxxxxxxx 1 n    UMTS_AMR_2 x------- xxxxxxxx 1 n",
      "UMTS_AMR_2  1                        HR_AMR     ---x-x-x --xxxxxx 3 n",
      "UMTS_AMR-WB 5                        FR_AMR-WB  0",
  };
  for (const char* line : lines) {
    ASSERT_EQ(readLine(line).kind, LineKind::accepted) << line;
    expectSameAsConsole(line);
  }
}

TEST(Library, EveryPairOfPreferredConfigurations) {
  int accepted = 0;
  for (const std::string& line : preferredLines(0, 16)) {
    if (readLine(line).kind == LineKind::accepted) ++accepted;
    expectSameAsConsole(line);
    if (HasFailure()) return;
  }
  EXPECT_EQ(accepted, 137 * 137);  // numbers 0 to 16 on each side
}

TEST(Library, DecisionGivesTheComputedSets) {
  const Decision decision = decidePair(readLine("FR_AMR 11 FR_AMR 13").pair);
  EXPECT_EQ(decision.verdict, Verdict::amrThenOptimisation);
  EXPECT_EQ(decision.printedVerdict(),
            "Immediate TFO on iACS, then Codec Mode Optimization to oACS.\n\n");
  EXPECT_EQ(decision.result.iACS, 0x0D);
  EXPECT_EQ(decision.result.oACS, 0x4D);
  EXPECT_EQ(decision.result.cSCS, 0xFD);
  EXPECT_EQ(decidePair(readLine("GSM_FR 1 GSM_FR 1").pair).tableText(), "");
  const LineOutcome refused = readLine("FR_AMR 16 FR_AMR 1");
  EXPECT_EQ(refused.refusal, Refusal::localPreferredNotAllowed);
  EXPECT_EQ(refused.message,
            "ERROR in local Codec Type: This Preferred Configuration is not allowed ");
}

// Every refusal the console can give: a distinct identifier of lower-case
// words, its message, and a line that gets it.
TEST(Library, RefusalsHaveIdsAndMessages) {
  struct Case {
    std::string_view line;
    Refusal refusal;
    std::string_view id;
  };
  const Case cases[] = {
      {"FR_AMR", Refusal::notSupported, "not_supported"},
      {"FR_AM 1 FR_AMR 1", Refusal::unknownLocalType, "unknown_local_type"},
      {"FR_AMR 1 FR_AM 1", Refusal::unknownDistantType, "unknown_distant_type"},
      {"FR_AMR-WB x x 1 n FR_AMR x x 1 n", Refusal::localTypeNotAllowed, "local_type_not_allowed"},
      {"FR_AMR 1 FR_AMR-WB x x 1 n", Refusal::distantTypeNotAllowed, "distant_type_not_allowed"},
      {"HR_AMR 7 FR_AMR 1", Refusal::localPreferredNotAllowed, "local_preferred_not_allowed"},
      {"FR_AMR 1 HR_AMR 6", Refusal::distantPreferredNotAllowed, "distant_preferred_not_allowed"},
      {"FR_AMR ------- xxxxxxxx 1 n FR_AMR x------- x------- 1 n", Refusal::localAcsLength,
       "local_acs_length"},
      {"FR_AMR 1 FR_AMR x xxxxxxxx 1 n", Refusal::distantAcsLength, "distant_acs_length"},
      {"FR_AMR x------- x 1 n FR_AMR x------- x------- 1 n", Refusal::localScsLength,
       "local_scs_length"},
      {"FR_AMR 1 FR_AMR x------- x 1 n", Refusal::distantScsLength, "distant_scs_length"},
      {"FR_AMR x------- x------- 5 n FR_AMR x------- x------- 1 n", Refusal::localMacsOver4,
       "local_macs_over_4"},
      {"FR_AMR 1 HR_AMR ------x- ------x- 5 n", Refusal::distantMacsOver4, "distant_macs_over_4"},
      {"UMTS_AMR x------- x------- 9 n UMTS_AMR x------- x------- 1 n", Refusal::localMacsRange,
       "local_macs_range"},
      {"FR_AMR 1 UMTS_AMR x------- x------- 0 n", Refusal::distantMacsRange, "distant_macs_range"},
      {"FR_AMR x------- x------- 1 z FR_AMR x------- x------- 1 n", Refusal::localOmValue,
       "local_om_value"},
      {"FR_AMR 1 FR_AMR x------- x------- 1 z", Refusal::distantOmValue, "distant_om_value"},
      {"FR_AMR x------- -x------ 1 n FR_AMR x------- x------- 1 n", Refusal::localAcsNotWithinScs,
       "local_acs_not_within_scs"},
      {"FR_AMR 1 FR_AMR x------- -x------ 1 n", Refusal::distantAcsNotWithinScs,
       "distant_acs_not_within_scs"},
      {"FR_AMR xx------ xx------ 1 n FR_AMR x------- x------- 1 n", Refusal::localAcsOverMacs,
       "local_acs_over_macs"},
      {"FR_AMR 1 FR_AMR xx------ xx------ 1 n", Refusal::distantAcsOverMacs,
       "distant_acs_over_macs"},
      {"HR_AMR x------- x------- 1 n FR_AMR x------- x------- 1 n", Refusal::localHrTopModes,
       "local_hr_top_modes"},
      {"FR_AMR 1 HR_AMR -x------ -x------ 1 n", Refusal::distantHrTopModes, "distant_hr_top_modes"},
  };
  bool reached[refusalCount] = {};
  for (const Case& c : cases) {
    const LineOutcome read = readLine(c.line);
    EXPECT_EQ(read.kind, LineKind::refused) << c.line;
    EXPECT_EQ(read.refusal, c.refusal) << c.line;
    EXPECT_EQ(refusalId(c.refusal), c.id);
    EXPECT_EQ(read.message, refusalMessage(c.refusal)) << c.line;
    reached[static_cast<int>(read.refusal)] = true;
  }
  std::vector<std::string_view> seen;
  for (int r = 1; r < refusalCount; ++r) {
    const auto refusal = static_cast<Refusal>(r);
    // Every refusal but that of an input record has a line that gets it.
    EXPECT_TRUE(reached[r] || refusal == Refusal::recordFault) << refusalId(refusal);
    const std::string_view id = refusalId(refusal), message = refusalMessage(refusal);
    EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz_4"), std::string_view::npos) << id;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 0) << id;
    seen.push_back(id);
    EXPECT_TRUE(message.substr(0, 5) == "ERROR") << id;
    EXPECT_EQ(message.find_first_of("\a\n"), std::string_view::npos) << id;
  }
  EXPECT_EQ(refusalId(Refusal::none), "");
  EXPECT_EQ(refusalMessage(Refusal::none), "");
  EXPECT_EQ(refusalId(static_cast<Refusal>(refusalCount)), "");
  for (const std::string_view line : {"; note", "e", "h", "FR_AMR 1 FR_AMR 1"}) {
    EXPECT_EQ(readLine(line).refusal, Refusal::none) << line;
    EXPECT_EQ(readLine(line).message, "") << line;
  }
}

TEST(Library, VersionAndCodecTypes) {
  EXPECT_EQ(version(), std::to_string(TFO_VERSION_MAJOR) + "." + std::to_string(TFO_VERSION_MINOR) +
                           "." + std::to_string(TFO_VERSION_PATCH));
  for (int t = 0; t < codecTypeCount; ++t) {
    const CodecType type = codecTypes[static_cast<std::size_t>(t)];
    EXPECT_EQ(static_cast<int>(type), t);
    EXPECT_EQ(codecTypeNamed(codecKeyword(type)), type);
  }
  EXPECT_EQ(codecTypeNamed("FR_AMR_WB"), FR_AMR_WB);  // another spelling the console takes
  EXPECT_EQ(codecTypeNamed("fr_amr"), std::nullopt);
  EXPECT_EQ(codecTypeNamed(""), std::nullopt);
}

TEST(Library, SideRulesAreWhatLinesAccept) {
  const SideRules hr = sideRules(HR_AMR);
  EXPECT_EQ(hr.preferred.count, 9);
  EXPECT_TRUE(hr.explicitAllowed);
  EXPECT_EQ(hr.largestMacs, 4);
  EXPECT_EQ(hr.modes, 0x3F);
  const SideRules wb = sideRules(UMTS_AMR_WB);
  EXPECT_EQ(wb.preferred.count, 6);
  EXPECT_FALSE(wb.explicitAllowed);
  EXPECT_EQ(sideRules(UMTS_AMR).largestMacs, 8);
  EXPECT_EQ(sideRules(GSM_FR).preferred.count, 16);
}

// Records that no input line gives are refused with the side and the field
// named, and nothing is printed.
TEST(Library, MalformedRecordsGetAnError) {
  const TfoConfig good = readLine("FR_AMR 11 HR_AMR 10").pair;
  struct Case {
    const char* what;
    void (*spoil)(TfoConfig*);
    std::string_view error;
  };
  const Case cases[] = {
      {"local type 12", [](TfoConfig* c) { c->l_Type = static_cast<CodecType>(12); },
       "local codec type is not one of the twelve"},
      {"distant type -1", [](TfoConfig* c) { c->d_Type = static_cast<CodecType>(-1); },
       "distant codec type is not one of the twelve"},
      {"local OM 2", [](TfoConfig* c) { c->l_OM = 2; }, "local OM is not 0 or 1"},
      {"distant OM -1", [](TfoConfig* c) { c->d_OM = -1; }, "distant OM is not 0 or 1"},
      {"local MACS 0", [](TfoConfig* c) { c->l_MACS = 0; }, "local MACS is not between 1 and 8"},
      {"distant MACS 9 on HR_AMR", [](TfoConfig* c) { c->d_MACS = 9; },
       "distant MACS is more than 4, the most its type allows"},
      {"distant MACS 9 on UMTS_AMR",
       [](TfoConfig* c) {
         *c = readLine("UMTS_AMR 11 UMTS_AMR 13").pair;
         c->d_MACS = 9;
       },
       "distant MACS is not between 1 and 8"},
      {"local ACS empty", [](TfoConfig* c) { c->l_ACS = 0; }, "local ACS is empty"},
      {"distant ACS outside SCS", [](TfoConfig* c) { c->d_ACS = 0x80; },
       "distant ACS is not within the distant SCS"},
      {"both sides bad: the local one is named",
       [](TfoConfig* c) {
         c->l_MACS = 0;
         c->d_OM = 7;
       },
       "local MACS is not between 1 and 8"},
      {"AMR-WB side with OM 2",
       [](TfoConfig* c) {
         *c = readLine("UMTS_AMR-WB 5 OFR_AMR-WB 1").pair;
         c->d_OM = 2;
       },
       "distant OM is not 0 or 1"},
      {"AMR-WB side with an AMR mode",
       [](TfoConfig* c) {
         *c = readLine("UMTS_AMR-WB 5 OFR_AMR-WB 1").pair;
         c->l_SCS |= 0x80;
       },
       "local sets hold modes that its codec type does not have"},
      {"HR_AMR side with 12.2 in its SCS", [](TfoConfig* c) { c->d_SCS |= 0x80; },
       "distant sets hold modes that its codec type does not have"},
      {"FR_AMR side with MACS 5", [](TfoConfig* c) { c->l_MACS = 5; },
       "local MACS is more than 4, the most its type allows"},
      {"ACS over MACS", [](TfoConfig* c) { c->l_MACS = 1; },
       "local ACS holds more modes than the local MACS"},
      {"distant SCS empty",
       [](TfoConfig* c) {
         c->d_SCS = 0;
         c->d_ACS = 0x01;
       },
       "distant SCS is empty"},
      {"AMR side against a GSM side, OM 2",
       [](TfoConfig* c) {
         *c = readLine("GSM_FR 1 FR_AMR 1").pair;
         c->d_OM = 2;
       },
       "distant OM is not 0 or 1"},
  };
  for (const Case& c : cases) {
    TfoConfig pair = good;
    c.spoil(&pair);
    DecisionTrace trace;
    const Decision decision = decidePair(pair, &trace);
    EXPECT_FALSE(decision.decided()) << c.what;
    EXPECT_EQ(decision.error, c.error) << c.what;
    EXPECT_EQ(decision.verdict, std::nullopt) << c.what;
    EXPECT_EQ(decision.printedVerdict(), "") << c.what;
    EXPECT_EQ(decision.tableText(), "") << c.what;
    EXPECT_TRUE(trace.steps.empty()) << c.what;
  }
}

// What an input line can give is decided, also what the reader leaves in
// GSM sides and whatever the computed sets held before.
TEST(Library, RecordsALineCanGiveAreDecided) {
  struct Case {
    const char* what;
    void (*fill)(TfoConfig*);
    Verdict verdict;
  };
  const Case cases[] = {
      {"GSM sides with empty sets and odd fields",
       [](TfoConfig* c) {
         *c = readLine("GSM_EFR 1 GSM_EFR 1").pair;
         c->l_OM = 5;
         c->d_MACS = -3;
       },
       Verdict::gsmImmediate},
      {"GSM against AMR", [](TfoConfig* c) { *c = readLine("GSM_HR 3 HR_AMR 1").pair; },
       Verdict::notPossible},
  };
  for (const Case& c : cases) {
    TfoConfig pair{};
    c.fill(&pair);
    const Decision decision = decidePair(pair);
    EXPECT_TRUE(decision.decided()) << c.what << ": " << decision.error;
    EXPECT_EQ(decision.verdict, c.verdict) << c.what;
  }
  const Decision stale = decidePair([] {
    TfoConfig c = readLine("FR_AMR 11 FR_AMR 13").pair;
    c.iACS = c.oACS = c.cSCS = 0xFF;
    return c;
  }());
  const Decision clean = decidePair(readLine("FR_AMR 11 FR_AMR 13").pair);
  EXPECT_EQ(std::string(stale.printedVerdict()) + std::string(stale.tableText()),
            std::string(clean.printedVerdict()) + std::string(clean.tableText()));
}

TEST(Library, VerdictsHaveIdsAndKinds) {
  // One verdict of each kind, and the identifiers scripts rely on.
  struct Case {
    Verdict verdict;
    std::string_view id;
    VerdictKind kind;
  };
  const Case cases[] = {
      {Verdict::wbNoModification, "wb_no_modification", VerdictKind::immediate},
      {Verdict::amrFrHrMatching, "amr_fr_hr_matching", VerdictKind::immediate},
      {Verdict::amrThenOptimisation, "amr_then_optimisation", VerdictKind::afterModification},
      {Verdict::umtsBothAdaptFound, "umts_both_adapt_found", VerdictKind::afterModification},
      {Verdict::amrMismatchResolution, "amr_mismatch_resolution", VerdictKind::mismatchFirst},
      {Verdict::umtsBothAdaptNone, "umts_both_adapt_none", VerdictKind::notPossible},
      {Verdict::notPossible, "not_possible", VerdictKind::notPossible},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(verdictId(c.verdict), c.id);
    EXPECT_EQ(verdictKind(c.verdict), c.kind) << c.id;
  }
  // Every verdict: a distinct identifier of lower-case words, and a kind whose
  // words say "not possible" exactly when its text does.
  std::vector<std::string_view> seen;
  for (int v = 0; v < verdictCount; ++v) {
    const auto verdict = static_cast<Verdict>(v);
    const std::string_view id = verdictId(verdict);
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string_view::npos) << id;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 0) << id;
    seen.push_back(id);
    const std::string_view text = verdictText(verdict);
    const bool saysNotPossible = text.find("not possible") != std::string_view::npos ||
                                 text.find("No common mode") != std::string_view::npos;
    EXPECT_EQ(verdictKind(verdict) == VerdictKind::notPossible, saysNotPossible) << id;
  }
  const std::string_view kindIds[] = {"immediate", "modification", "mismatch", "not_possible"};
  for (int k = 0; k < verdictKindCount; ++k) {
    EXPECT_EQ(verdictKindId(static_cast<VerdictKind>(k)), kindIds[k]);
    EXPECT_FALSE(verdictKindWords(static_cast<VerdictKind>(k)).empty());
  }
  EXPECT_EQ(verdictId(static_cast<Verdict>(verdictCount)), "");
  EXPECT_EQ(verdictKindId(static_cast<VerdictKind>(verdictKindCount)), "");
  EXPECT_EQ(verdictText(static_cast<Verdict>(200)), "");
}

// The matrix of preferred pairs gives, for every two types, the numbers the
// console accepts and the verdict it reaches for each such line.
TEST(Library, MatrixOfPreferredPairs) {
  for (int l = 0; l < codecTypeCount; ++l) {
    for (int d = 0; d < codecTypeCount; ++d) {
      const auto local = static_cast<CodecType>(l), distant = static_cast<CodecType>(d);
      const PreferredMatrix matrix = preferredMatrix(local, distant);
      int i = 0;
      for (int ln = 0; ln < 16; ++ln) {
        int j = 0;
        bool localAccepted = false;
        for (int dn = 0; dn < 16; ++dn) {
          const std::string line = std::string(codecKeyword(local)) + " " + std::to_string(ln) +
                                   " " + std::string(codecKeyword(distant)) + " " +
                                   std::to_string(dn);
          const LineOutcome read = readLine(line);
          if (read.kind != LineKind::accepted) continue;
          localAccepted = true;
          ASSERT_LT(i, matrix.local.count) << line;
          ASSERT_LT(j, matrix.distant.count) << line;
          ASSERT_EQ(matrix.local.numbers[i], ln) << line;
          ASSERT_EQ(matrix.distant.numbers[j], dn) << line;
          ASSERT_EQ(matrix.verdicts[i][j], decidePair(read.pair).verdict) << line;
          ASSERT_EQ(matrix.local.numbers[i], sideRules(local).preferred.numbers[i]);
          ++j;
        }
        if (localAccepted) {
          ASSERT_EQ(j, matrix.distant.count);
          ++i;
        }
      }
      ASSERT_EQ(i, matrix.local.count);
    }
  }
}

TEST(Library, CodecKeywords) {
  const std::string_view keywords[] = {"HR_AMR",      "FR_AMR",    "UMTS_AMR",   "UMTS_AMR_2",
                                       "OHR_AMR",     "FR_AMR-WB", "OHR_AMR-WB", "OFR_AMR-WB",
                                       "UMTS_AMR-WB", "GSM_EFR",   "GSM_FR",     "GSM_HR"};
  for (int type = 0; type < codecTypeCount; ++type)
    EXPECT_EQ(codecKeyword(static_cast<CodecType>(type)), keywords[type]);
  EXPECT_EQ(codecKeyword(static_cast<CodecType>(codecTypeCount)), "");
  EXPECT_EQ(codecKeyword(static_cast<CodecType>(-1)), "");
}

// A line's label and the words it ignores, refused lines too, and a refusal's
// note: what the records of the console give for the line.
TEST(Library, LabelsIgnoredWordsAndNotes) {
  const struct {
    std::string_view line, ignored, label, note;
  } cases[] = {
      {"FR_AMR 12 HR_AMR 10 #site A, cell 7", "#site A, cell 7", "site A, cell 7", ""},
      {"FR_AMR 12 HR_AMR 10 #", "#", "", ""},
      {"FR_AMR 12 HR_AMR 10 words #not a label", "words #not a label", "", ""},
      {"FR_AMR 16 FR_AMR 1 # refused too", "# refused too", "refused too",
       "FR_AMR takes the numbers 0-15"},
      {"FR_AMR 16 FR_AMR 1 words", "words", "", "FR_AMR takes the numbers 0-15"},
      {"bad stuff #x", "", "",
       "a pair is TYPE NUMBER TYPE NUMBER, TYPE NUMBER TYPE ACS SCS MACS OM, or TYPE ACS SCS "
       "MACS OM TYPE ACS SCS MACS OM"},
      {"; a comment #x", "", "", ""},
  };
  for (const auto& c : cases) {
    const LineOutcome outcome = readLine(c.line);
    EXPECT_EQ(outcome.ignored, c.ignored) << c.line;
    EXPECT_EQ(outcome.label, c.label) << c.line;
    EXPECT_EQ(refusalNote(c.line), c.note) << c.line;
  }
}

// The modes' names and a set's notation are the table's and the input's own:
// what a line writes, the library writes back.
TEST(Library, ModeNamesAndSetNotation) {
  const std::string_view amr[] = {"4.75", "5.15", "5.90", "6.70", "7.40", "7.95", "10.2", "12.2"};
  const std::string_view wb[] = {"6.60", "8.85", "12.65", "15.85", "23.85"};
  for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(modeNameOf(bit, false), amr[bit]);
  for (int bit = 0; bit < 5; ++bit) EXPECT_EQ(modeNameOf(bit, true), wb[bit]);
  for (const auto& [bit, wideband] : {std::pair{-1, false}, {8, false}, {5, true}, {-1, true}})
    EXPECT_EQ(modeNameOf(bit, wideband), "") << bit << " " << wideband;
  struct Case {
    ModeSet set;
    bool wideband;
    std::string_view text;
  };
  for (const Case& c :
       {Case{0x95, false, "x--x-x-x"}, Case{0xFF, false, "xxxxxxxx"}, Case{0x00, false, "--------"},
        Case{0x15, true, "x-x-x"}, Case{0x1F, true, "xxxxx"}, Case{0xE0, true, "-----"}})
    EXPECT_EQ(setNotation(c.set, c.wideband), c.text) << int{c.set};
  // A line's explicit sets come back as they were written.
  const LineOutcome read = readLine("FR_AMR 12 FR_AMR x--x-x-x xxxxxx-x 4 y");
  ASSERT_EQ(read.kind, LineKind::accepted);
  EXPECT_EQ(setNotation(read.pair.d_ACS, false), "x--x-x-x");
  EXPECT_EQ(setNotation(read.pair.d_SCS, false), "xxxxxx-x");
}

// The words of a line that its outcome points to: for an accepted line the
// words it ignores (those the batch warning quotes), for a refused one the
// word its refusal is about, for each kind of refused word on either side.
TEST(Library, WordsOfALine) {
  const struct {
    std::string_view line, ignored, refused;
  } cases[] = {
      {"FR_AMR 12 HR_AMR 10", "", ""},
      {"FR_AMR 12 HR_AMR 10   extra words  ", "extra words", ""},
      {"FR_AMR 12 HR_AMR 10 # a label", "# a label", ""},
      {"OFR_AMR-WB 0 OHR_AMR-WB 1.5", ".5", ""},
      {"FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 nn", "n", ""},
      {"bad line", "", ""},
      {"FR_AMRX 12 HR_AMR 10", "", "FR_AMRX"},
      {"FR_AMR 12 HR_AMRX 10", "", "HR_AMRX"},
      {"FR_AMR 16 HR_AMR 10", "", "16"},
      {"FR_AMR 12 HR_AMR 7", "", "7"},
      {"FR_AMR-WB x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n", "", "FR_AMR-WB"},
      {"FR_AMR x--x-x-x xxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n", "", "xxxxxxx"},
      {"FR_AMR x--x-x-xx xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n", "", "x--x-x-xx"},
      {"FR_AMR x--x-x-x xxxxxxxx 5 y HR_AMR ---x-x-x --xxxxxx 3 n", "", "5"},
      {"FR_AMR x--x-x-x xxxxxxxx 4 q HR_AMR ---x-x-x --xxxxxx 3 n", "", "q"},
      {"FR_AMR x--x-x-x -xxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n", "", "x--x-x-x"},
      {"FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 2 n", "", "---x-x-x"},
      {"FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x x-xxxxxx 3 n", "", "x-xxxxxx"},
      {"UMTS_AMR_2 1 HR_AMR ---x-x-x --xxxxxx 3 q", "", "q"},
      {"HR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n", "", "x--x-x-x"},
      {"HR_AMR ---x-x-x x-xxxxxx 3 y HR_AMR ---x-x-x --xxxxxx 3 n", "", "x-xxxxxx"},
  };
  for (const auto& c : cases) {
    const LineOutcome outcome = readLine(c.line);
    EXPECT_EQ(outcome.ignored, c.ignored) << c.line;
    EXPECT_EQ(outcome.refusedWord, c.refused) << c.line << ": " << refusalId(outcome.refusal);
    for (const std::string_view word : {outcome.ignored, outcome.refusedWord}) {
      if (word.empty()) continue;
      EXPECT_GE(word.data(), c.line.data()) << "a view into the line: " << c.line;
      EXPECT_LE(word.data() + word.size(), c.line.data() + c.line.size()) << c.line;
    }
  }
}

// A step reads as many lines as it is asked, whatever they are, so that a
// part of a script that is all refusals, blanks or comments stays small.
TEST(SteppedRun, AStepReadsTheLinesItIsAsked) {
  const std::string scripts[] = {std::string(5000, '\n'),
                                 [] {
                                   std::string lines;
                                   for (int i = 0; i < 5000; ++i) lines += "xx\n";
                                   return lines;
                                 }(),
                                 "; a comment\n" + std::string(4999, '\n'),
                                 [] {
                                   std::string lines;
                                   for (int i = 0; i < 5000; ++i) lines += "h\n";
                                   return lines;
                                 }()};
  ConsoleOptions batch;
  batch.batch = true;
  for (const std::string& script : scripts) {
    SteppedRun run(script, batch);
    int steps = 0;
    while (run.step(1000)) {
      EXPECT_EQ(run.lines().size(), 1000U) << script.substr(0, 12);
      run.clear();
      ++steps;
    }
    EXPECT_EQ(steps, 5) << script.substr(0, 12);
    EXPECT_TRUE(run.lines().empty()) << script.substr(0, 12);
  }
}

// Twenty megabytes of blank lines, or of refused ones, in steps of 1,000
// lines as the page takes them: the run's peak memory stays near the
// script's own (each test runs in a process of its own under ctest).
TEST(SteppedRun, MemoryStaysBoundedOnALongScript) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitizer's own memory is no measure";
#endif
  constexpr std::size_t size = 20 << 20;
  for (const std::string_view line : {std::string_view("\n"), std::string_view("xx\n")}) {
    std::string script;
    script.reserve(size);
    while (script.size() + line.size() <= size) script += line;
    ConsoleOptions batch;
    batch.batch = true;
    SteppedRun run(script, batch);
    std::size_t largestPart = 0;
    while (run.step(1000)) {
      largestPart = std::max(largestPart, run.output().size());
      run.clear();
    }
    EXPECT_LT(largestPart, 1U << 20);
  }
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss, 64 << 10) << "kilobytes at the peak";
}

// A record whose texts grow six-fold when escaped is written whole, in
// memory too, where the writer's blocks are smallest.
TEST(Records, GrowingTextsAreWrittenWholeToMemory) {
  std::string controls;
  for (int i = 0; i < 11000; ++i) controls += static_cast<char>(1 + i % 8);
  ConsoleOptions options;
  options.format = RecordFormat::json;
  for (const RecordFormat in : {RecordFormat::text, RecordFormat::json}) {
    options.inputFormat = in;
    const std::string input = in == RecordFormat::json ? controls + "\n" : controls;
    std::string out, err;
    runConsoleOnText(input, &out, &err, options);
    // Every record one line, and each control byte of its input as \u00XX.
    std::size_t escapes = 0;
    for (std::size_t at = out.find("\\u000"); at != std::string::npos;
         at = out.find("\\u000", at + 1))
      ++escapes;
    EXPECT_EQ(escapes, controls.size()) << err;
    EXPECT_EQ(out.back(), '\n');
  }
}

// A run taken in steps writes what the whole run writes, both streams in
// one text, and sums up every piece of input it reads as the library reads
// that piece alone.
TEST(SteppedRun, PartsMakeTheWholeRunAndEachLineIsSummedUp) {
  const std::string longLine = "FR_AMR 12 HR_AMR 10 " + std::string(300, 'y') + "\n";
  const std::string scripts[] = {
      "",
      "FR_AMR 12 HR_AMR 10\n",
      "FR_AMR 12 HR_AMR 10\nbad line\n; a comment\n\nh\nFR_AMR 1 FR_AMR 2 extra\n"
      "UMTS_AMR 4 UMTS_AMR_2 -x-----x xxxxxxxx 2 n # label\nHR_AMR 3 FR_AMR 12",
      longLine + std::string("GSM_EFR 1 GSM_FR -1\r\nFR_AMR 1\0 HR_AMR 2\n", 40),
      "FR_AMR 11 FR_AMR 13\ne\nFR_AMR 12 HR_AMR 10\n",
  };
  ConsoleOptions batch;
  batch.batch = true;
  ConsoleOptions json;
  json.format = RecordFormat::json;
  const ConsoleOptions runs[] = {{}, batch, json};
  for (const std::string& script : scripts) {
    for (const ConsoleOptions& options : runs) {
      std::string whole;
      const int status = runConsoleOnText(script, &whole, &whole, options);
      for (const std::size_t lines : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
        SteppedRun run(script, options);
        std::string parts;
        std::vector<LineSummary> summaries;
        std::size_t read = 0;
        for (bool more = true; more;) {
          more = run.step(lines);
          EXPECT_EQ(more, !run.ended());
          EXPECT_GE(run.consumed(), read);
          read = run.consumed();
          parts += run.output();
          summaries.insert(summaries.end(), run.lines().begin(), run.lines().end());
          run.clear();
        }
        EXPECT_EQ(parts, whole) << script;
        EXPECT_EQ(run.status(), status) << script;
        EXPECT_EQ(read, script.size());
        // The pieces follow one another from the start of the script.
        std::size_t at = 0;
        for (const LineSummary& summary : summaries) {
          ASSERT_EQ(summary.line.data(), script.data() + at) << script;
          at += summary.line.size();
          if (summary.kind == LineKind::comment) continue;
          const LineOutcome alone = readLine(summary.line);
          EXPECT_EQ(summary.kind, alone.kind) << summary.line;
          if (summary.kind == LineKind::accepted) {
            EXPECT_EQ(summary.verdict, verdictKind(*decidePair(alone.pair).verdict))
                << summary.line;
            // Only a run that warns of ignored words (batch and records) marks them.
            const bool warns = options.batch || options.format != RecordFormat::text;
            EXPECT_EQ(summary.warned,
                      warns && !alone.ignored.empty() && alone.ignored.front() != '#');
          }
        }
        const bool exits = script.find("\ne\n") != std::string::npos;
        if (!exits) {
          EXPECT_EQ(at, script.size()) << script;
        }
      }
    }
  }
}

// A batch run of a script cut after line ends, each part run on its own
// from where the part before it left off (its line number, whether comments
// came before, whether more follows), joins into the whole run, byte for
// byte: cut once after every line end, and cut into parts of one line.
TEST(SteppedRun, PartsOfAScriptJoinIntoTheWholeRun) {
  const std::string scripts[] = {
      // Lines before the first comment are not copied out, the ones after it are.
      "FR_AMR 12 HR_AMR 10\nbad line\n; a comment\n\n  \t\n" + std::string("\0x\n", 3) +
          "h\nFR_AMR 1 FR_AMR 2 extra\nFR_AMR 99 FR_AMR 1\n" + std::string(260, ' ') +
          "FR_AMR 12 HR_AMR 10\nGSM_EFR 1 GSM_FR -1\r\nHR_AMR 3 FR_AMR 12",
      // A byte order mark, said at the first line only; a line without a
      // word after a line that is no comment is refused.
      "\xEF\xBB\xBF; first\r\nFR_AMR 12 HR_AMR 10\r\n\nxx\n" + std::string("\0\n", 2) +
          "\xEF\xBB\xBF"
          "FR_AMR 1 FR_AMR 2\n",
      // "e": the rest is said to be left unread, wherever the script is cut.
      "FR_AMR 11 FR_AMR 13\n; c\ne\nFR_AMR 12 HR_AMR 10\n",
      "FR_AMR 11 FR_AMR 13\ne\n",
      // A 300-byte line read in pieces, comments between pairs.
      "; c\nFR_AMR 12 HR_AMR 10 " + std::string(300, 'y') + "\n; d\n\nUMTS_AMR 4 UMTS_AMR_2 " +
          "-x-----x xxxxxxxx 2 n # label\nFR_AMR x--x-x-x xxxxxxxx 9 y HR_AMR 1\n",
  };
  ConsoleOptions batch;
  batch.batch = true;
  batch.inputName = "script.txt";
  // The parts' outputs joined and the lines they read, each part run from
  // where the one before it left off, up to the part an "e" ends.
  const auto inParts = [&](const std::string& script, const std::vector<std::size_t>& cuts,
                           std::vector<LineSummary>* lines) {
    std::string joined;
    RunStart start;
    for (std::size_t part = 0; part < cuts.size(); ++part) {
      const std::size_t from = part == 0 ? 0 : cuts[part - 1];
      start.moreFollows = cuts[part] < script.size();
      SteppedRun run(std::string_view(script).substr(from, cuts[part] - from), batch, start);
      for (bool more = true; more; run.clear()) {
        more = run.step(2);
        joined += run.output();
        lines->insert(lines->end(), run.lines().begin(), run.lines().end());
      }
      if (run.exited()) break;
      start = run.next();
    }
    return joined;
  };
  for (const std::string& script : scripts) {
    std::string whole;
    static_cast<void>(runConsoleOnText(script, &whole, &whole, batch));
    std::vector<std::size_t> lineEnds;
    for (std::size_t at = script.find('\n'); at != std::string::npos;
         at = script.find('\n', at + 1))
      lineEnds.push_back(at + 1);
    if (lineEnds.empty() || lineEnds.back() != script.size()) lineEnds.push_back(script.size());
    for (const std::size_t cut : lineEnds) {
      std::vector<LineSummary> lines;
      EXPECT_EQ(inParts(script, {cut, script.size()}, &lines), whole) << "cut at " << cut;
    }
    std::vector<LineSummary> lines;
    EXPECT_EQ(inParts(script, lineEnds, &lines), whole) << script;
    // Each piece read has the number of the line it is of.
    for (const LineSummary& line : lines) {
      const std::string_view before(script.data(), line.line.data() - script.data());
      EXPECT_EQ(line.number, 1 + std::count(before.begin(), before.end(), '\n')) << line.line;
    }
  }
}

// A side of a pair read and written by side: each side's own fields, the
// other side untouched.
TEST(Library, ASideIsReadAndWrittenBySide) {
  TfoConfig pair{};
  pair.l_Type = HR_AMR, pair.l_ACS = 0x15, pair.l_SCS = 0x3F, pair.l_MACS = 3, pair.l_OM = 1;
  pair.d_Type = UMTS_AMR_2, pair.d_ACS = 0x81, pair.d_SCS = 0xFF, pair.d_MACS = 6, pair.d_OM = 0;
  const PairSide local = side(pair, Side::local);
  const PairSide distant = side(pair, Side::distant);
  EXPECT_EQ(local.type, HR_AMR);
  EXPECT_EQ(local.acs, 0x15);
  EXPECT_EQ(local.scs, 0x3F);
  EXPECT_EQ(local.macs, 3);
  EXPECT_EQ(local.om, 1);
  EXPECT_EQ(distant.type, UMTS_AMR_2);
  EXPECT_EQ(distant.acs, 0x81);
  EXPECT_EQ(distant.scs, 0xFF);
  EXPECT_EQ(distant.macs, 6);
  EXPECT_EQ(distant.om, 0);
  TfoConfig swapped = pair;
  setSide(&swapped, Side::local, distant);
  setSide(&swapped, Side::distant, local);
  EXPECT_EQ(swapped.l_Type, UMTS_AMR_2);
  EXPECT_EQ(swapped.l_ACS, 0x81);
  EXPECT_EQ(swapped.l_MACS, 6);
  EXPECT_EQ(swapped.d_Type, HR_AMR);
  EXPECT_EQ(swapped.d_SCS, 0x3F);
  EXPECT_EQ(swapped.d_OM, 1);
  EXPECT_EQ(swapped.iACS, pair.iACS);
}

// A record run hands its sink what the JSON records say, record by record,
// and ends with the same messages and status.
TEST(RecordSink, TakesWhatTheJsonRecordsSay) {
  struct Taken final : RecordSink {
    std::vector<std::string> records;
    void take(const RunRecord& r) override {
      std::string said = "\"line\":" + std::to_string(r.line) + ",\"input\":";
      appendJsonString(&said, r.input);
      said += r.pair != nullptr ? std::string(",\"verdict\":\"").append(verdictId(r.verdict))
                                : std::string(",\"refusal\":\"").append(refusalId(r.refusal));

      said += '"';
      if (r.pair != nullptr && !r.computedSets) said += ",\"iACS\":null";
      said += ",\"column\":" + std::to_string(r.column);
      if (!r.note.empty()) appendJsonString(&said.append(",\"note\":"), r.note);
      records.push_back(said);
    }
  };
  const std::string scripts[] = {
      "FR_AMR 12 HR_AMR 10\nbad line\n; a comment\n\nh\nFR_AMR 99 HR_AMR 10\nGSM_EFR 1 GSM_FR 1\n"
      "FR_AMR 12 HR_AMR 10 " +
          std::string(300, 'y') + "\nfr_amr 1 FR_AMR 1\ne\nFR_AMR 1 FR_AMR 1\n",
      "{\"l_type\":\"FR_AMR\",\"l_number\":12,\"d_type\":\"HR_AMR\",\"d_number\":10}\n{\"x\":1}\n",
  };
  for (const std::string& script : scripts) {
    ConsoleOptions options;
    if (script.front() == '{') options.inputFormat = RecordFormat::json;
    Taken taken;
    std::string messages;
    const int status = runConsoleRecords(script, &taken, &messages, options);
    options.format = RecordFormat::json;
    std::string out, err;
    EXPECT_EQ(status, runConsoleOnText(script, &out, &err, options));
    EXPECT_EQ(messages, err);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(out.substr(at, end - at));
    ASSERT_EQ(taken.records.size(), lines.size()) << out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& said = taken.records[i];
      // Each piece said is in the record, in the record's order.
      std::size_t at = 0;
      for (std::size_t from = 0; from < said.size();) {
        std::size_t next = said.find(",\"", from + 1);
        if (next == std::string::npos) next = said.size();
        const std::string piece = said.substr(from, next - from);
        at = lines[i].find(piece.front() == ',' ? piece.substr(1) : piece, at);
        EXPECT_NE(at, std::string::npos) << piece << " in " << lines[i];
        from = next;
      }
    }
  }
}

// Every field of each record in one text, in the order taken.
struct Said final : RecordSink {
  std::vector<std::string> records;
  void take(const RunRecord& r) override {
    std::string said = std::to_string(r.line) + ":" + std::to_string(r.column) + " ";
    for (const std::string_view text : {r.source, r.input, r.ignored, r.label, r.note})
      appendJsonString(&said, text);
    said.append(" ").append(refusalId(r.refusal));
    if (r.pair != nullptr) {
      said.append(" ").append(verdictId(r.verdict)).append(r.computedSets ? " sets " : " ");
      for (const Side side : {Side::local, Side::distant}) {
        const PairSide s = tfo::side(*r.pair, side);
        const SideForm form = r.forms[static_cast<int>(side)];
        for (const long field : {long{s.type}, long{s.acs}, long{s.scs}, long{s.macs}, long{s.om},
                                 long{form.preferred}, long{form.number}})
          said += std::to_string(field) + ",";
      }
      for (const ModeSet set : {r.pair->iACS, r.pair->oACS, r.pair->cSCS})
        said += std::to_string(set) + ",";
    }
    records.push_back(said);
  }
};

// A script run in parts, each on its own console and in any split, gives
// the records of the script run whole: line numbers, the pieces of long
// lines, a comment that goes on over the split, "e" in any part, the byte
// order mark of the first line.
TEST(RecordSink, PartsOfAScriptGiveTheRecordsOfTheWhole) {
  const std::string pair = "FR_AMR 12 HR_AMR 10";
  const std::vector<std::vector<std::string>> scripts = {
      {pair, "bad words", "; a comment", std::string("\0 continues it", 15), "",
       std::string("\0 refused", 10), pair + " #cell 7", pair + " spare words", "h",
       "FR_AMR 99 HR_AMR 10", "GSM_EFR 1 GSM_FR 1", pair + "\r", "\r"},
      // Lines around 254 bytes, each piece read as a line of its own.
      {std::string(253, ' ') + "x", std::string(254, 'x'), std::string(255, 'x'),
       pair + std::string(235, ' ') + "x", std::string(508, ' '), ";" + std::string(253, ' '),
       std::string(" \0 ", 3), std::string(600, ' ') + pair, pair + " " + std::string(300, 'y'),
       std::string(253, ' ') + "\r"},
      {"\xEF\xBB\xBF;", std::string("\0", 1), pair, "e", pair, "e", "bad"},
      {pair, "  e  ", "bad", pair},
  };
  for (const std::vector<std::string>& script : scripts) {
    std::string text;
    for (const std::string& line : script) text += line + "\n";
    Said whole;
    runConsoleRecords(text, &whole, nullptr);
    const std::vector<std::string_view> lines(script.begin(), script.end());
    const std::size_t count = lines.size();
    // Parts of one line each, and two parts at each line.
    std::vector<std::vector<std::size_t>> splits = {{}};
    for (std::size_t at = 0; at <= count; ++at) splits[0].push_back(at);
    for (std::size_t at = 0; at <= count; ++at) splits.push_back({0, at, count});
    for (const std::vector<std::size_t>& split : splits) {
      Said parts;
      for (std::size_t p = 0; p + 1 < split.size(); ++p) {
        if (runConsoleRecords({lines.data(), count, split[p], split[p + 1]}, &parts).stopped) break;
      }
      EXPECT_EQ(parts.records, whole.records) << text << " in " << split.size() - 1 << " parts";
    }
  }
}

}  // namespace
}  // namespace tfo
