// SPDX-License-Identifier: Apache-2.0
// The suggested changes: each one, read back as a console line, gets the
// verdict it states; the first has the fewest changes of the best kind
// reachable (found here by a search of its own); the order is the ranking.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

#include "preferred_lines.h"
#include "tfo/tfo.h"

namespace tfo {
namespace {

LineOutcome accepted(const std::string& line) {
  const LineOutcome outcome = readLine(line);
  EXPECT_EQ(outcome.kind, LineKind::accepted) << line;
  return outcome;
}

bool sameSides(const TfoConfig& a, const TfoConfig& b) {
  return a.l_Type == b.l_Type && a.l_ACS == b.l_ACS && a.l_SCS == b.l_SCS && a.l_MACS == b.l_MACS &&
         a.l_OM == b.l_OM && a.d_Type == b.d_Type && a.d_ACS == b.d_ACS && a.d_SCS == b.d_SCS &&
         a.d_MACS == b.d_MACS && a.d_OM == b.d_OM;
}

// Each suggestion's line gives its pair and its verdict, which is better
// than the pair's own; the list is in ranking order.
void expectSound(const std::string& line, const Suggestions& found) {
  ASSERT_TRUE(found.error.empty()) << line << ": " << found.error;
  const VerdictKind own = verdictKind(*found.verdict);
  for (std::size_t i = 0; i < found.suggestions.size(); ++i) {
    const Suggestion& s = found.suggestions[i];
    const LineOutcome back = readLine(s.line);
    ASSERT_EQ(back.kind, LineKind::accepted) << line << " -> " << s.line;
    EXPECT_TRUE(sameSides(back.pair, s.pair)) << s.line;
    EXPECT_EQ(decidePair(back.pair).verdict, s.verdict) << line << " -> " << s.line;
    EXPECT_LT(verdictKind(s.verdict), own) << s.line;
    EXPECT_FALSE(s.changed.empty()) << s.line;
    if (i == 0) continue;
    const Suggestion& before = found.suggestions[i - 1];
    const auto rank = [](const Suggestion& x) {
      return std::tuple(verdictKind(x.verdict), x.changes, x.sidesChanged);
    };
    EXPECT_LE(rank(before), rank(s)) << line << ": " << before.line << " before " << s.line;
  }
}

TEST(Suggestions, OneSideChangesOfEveryPreferredAmrPairReadBackToTheirVerdicts) {
  std::size_t suggested = 0;
  for (const std::string& line : preferredLines(0, 15)) {
    const LineOutcome pair = readLine(line);
    if (pair.kind != LineKind::accepted || familyOf(pair.pair.l_Type) != Family::amr ||
        familyOf(pair.pair.d_Type) != Family::amr)
      continue;
    for (const SearchSides sides : {SearchSides::local, SearchSides::distant}) {
      const Suggestions found = suggestChanges(pair.pair, pair.forms, sides, 1000);
      expectSound(line, found);
      EXPECT_EQ(found.suggestions.size(), std::min<std::size_t>(found.better, 1000)) << line;
      for (const Suggestion& s : found.suggestions) {
        EXPECT_EQ(s.sidesChanged, 1) << s.line;
        const bool localSame = s.pair.l_ACS == pair.pair.l_ACS && s.pair.l_OM == pair.pair.l_OM;
        const bool distantSame = s.pair.d_ACS == pair.pair.d_ACS && s.pair.d_OM == pair.pair.d_OM;
        EXPECT_TRUE(sides == SearchSides::local ? distantSame : localSame) << s.line;
      }
      suggested += found.suggestions.size();
    }
  }
  EXPECT_GT(suggested, 10000u);
}

// A random explicit AMR side as a line writes it, valid for its type.
std::string randomSide(std::mt19937* random, const char* type, bool half) {
  const unsigned allowed = half ? 0x3F : 0xFF;
  const unsigned largest = std::string(type).starts_with("UMTS") ? 8 : 4;
  unsigned scs = 0;
  while (scs == 0) scs = (*random)() & allowed;
  unsigned acs = 0;
  while (acs == 0 || std::popcount(acs) > static_cast<int>(largest)) acs = (*random)() & scs;
  const unsigned macs = std::popcount(acs) + (*random)() % (largest - std::popcount(acs) + 1);
  std::string text = std::string(type) + " ";
  for (const unsigned set : {acs, scs}) {
    for (int bit = 7; bit >= 0; --bit) text += (set >> bit & 1) != 0 ? 'x' : '-';
    text += ' ';
  }
  return text + std::to_string(macs) + ((*random)() % 2 != 0 ? " y" : " n");
}

std::vector<std::string> sampleLines(std::size_t count) {
  std::mt19937 random(20261222);
  const char* types[] = {"HR_AMR", "FR_AMR", "OHR_AMR", "UMTS_AMR", "UMTS_AMR_2"};
  std::vector<std::string> lines;
  while (lines.size() < count) {
    const char* local = types[random() % 5];
    const char* distant = types[random() % 5];
    lines.push_back(randomSide(&random, local, local == std::string("HR_AMR")) + " " +
                    randomSide(&random, distant, distant == std::string("HR_AMR")));
  }
  return lines;
}

TEST(Suggestions, BothSideChangesOfASampleReadBackToTheirVerdicts) {
  for (const std::string& line : sampleLines(60)) {
    const LineOutcome pair = accepted(line);
    expectSound(line, suggestChanges(pair.pair, pair.forms, SearchSides::both, 50));
  }
}

// The best kind and the fewest changes for it, found from the lines alone:
// every ACS within each side's SCS with at most MACS modes, each OM, written
// out as a 10-item line and decided.
struct Best {
  int kind = verdictKindCount;
  int changes = 99;
};

Best bruteForce(const TfoConfig& given) {
  Best best;
  const auto sideText = [](ModeSet acs, ModeSet scs, int macs, int om) {
    std::string text;
    for (const ModeSet set : {acs, scs}) {
      for (int bit = 7; bit >= 0; --bit) text += (set >> bit & 1) != 0 ? 'x' : '-';
      text += ' ';
    }
    return text + std::to_string(macs) + (om != 0 ? " y" : " n");
  };
  for (unsigned la = 1; la < 256; ++la) {
    if ((la & given.l_SCS) != la || std::popcount(la) > given.l_MACS) continue;
    for (unsigned da = 1; da < 256; ++da) {
      if ((da & given.d_SCS) != da || std::popcount(da) > given.d_MACS) continue;
      for (int lo = 0; lo < 2; ++lo) {
        for (int dom = 0; dom < 2; ++dom) {
          const std::string line = std::string(codecKeyword(given.l_Type)) + " " +
                                   sideText(la, given.l_SCS, given.l_MACS, lo) + " " +
                                   std::string(codecKeyword(given.d_Type)) + " " +
                                   sideText(da, given.d_SCS, given.d_MACS, dom);
          const int kind = static_cast<int>(verdictKind(*decidePair(readLine(line).pair).verdict));
          const int changes = std::popcount(la ^ given.l_ACS) + std::popcount(da ^ given.d_ACS) +
                              (lo != given.l_OM) + (dom != given.d_OM);
          if (changes == 0) continue;
          if (kind < best.kind || (kind == best.kind && changes < best.changes))
            best = {kind, changes};
        }
      }
    }
  }
  return best;
}

TEST(Suggestions, TheFirstHasTheFewestChangesOfTheBestKindReachable) {
  int compared = 0;
  for (const std::string& line : sampleLines(40)) {
    const LineOutcome pair = accepted(line);
    const Suggestions found = suggestChanges(pair.pair, pair.forms, SearchSides::both, 1);
    if (verdictKind(*found.verdict) == VerdictKind::immediate) continue;
    const Best best = bruteForce(pair.pair);
    if (best.kind >= static_cast<int>(verdictKind(*found.verdict))) {
      EXPECT_TRUE(found.suggestions.empty()) << line;
      continue;
    }
    ASSERT_EQ(found.suggestions.size(), 1u) << line;
    EXPECT_EQ(static_cast<int>(verdictKind(found.suggestions[0].verdict)), best.kind) << line;
    EXPECT_EQ(found.suggestions[0].changes, best.changes) << line;
    ++compared;
  }
  EXPECT_GT(compared, 10);
}

TEST(Suggestions, TheRankingIsTheSameOnEveryRunAndAtEveryLimit) {
  for (const std::string& line : sampleLines(10)) {
    const LineOutcome pair = accepted(line);
    const Suggestions all = suggestChanges(pair.pair, pair.forms, SearchSides::both, 40);
    const Suggestions again = suggestChanges(pair.pair, pair.forms, SearchSides::both, 40);
    const Suggestions fewer = suggestChanges(pair.pair, pair.forms, SearchSides::both, 7);
    ASSERT_EQ(all.suggestions.size(), again.suggestions.size());
    for (std::size_t i = 0; i < all.suggestions.size(); ++i)
      EXPECT_EQ(all.suggestions[i].line, again.suggestions[i].line);
    for (std::size_t i = 0; i < fewer.suggestions.size(); ++i)
      EXPECT_EQ(all.suggestions[i].line, fewer.suggestions[i].line);
  }
}

// A limit of 0 keeps no suggestion, but the search and its counts are the
// same: nothing says that no change helps.
TEST(Suggestions, ALimitOfNoneCountsWhatItFinds) {
  for (const std::string& line : sampleLines(10)) {
    const LineOutcome pair = accepted(line);
    const Suggestions some = suggestChanges(pair.pair, pair.forms, SearchSides::both, 3);
    const Suggestions none = suggestChanges(pair.pair, pair.forms, SearchSides::both, 0);
    EXPECT_TRUE(none.suggestions.empty()) << line;
    EXPECT_EQ(none.searched, some.searched) << line;
    EXPECT_EQ(none.better, some.better) << line;
    EXPECT_EQ(none.note, some.note) << line;
  }
  const LineOutcome helped = accepted("HR_AMR 3 FR_AMR 12");
  const Suggestions none = suggestChanges(helped.pair, helped.forms, SearchSides::both, 0);
  EXPECT_EQ(none.better, 268u);
  EXPECT_EQ(none.note, "");
}

// Ties after kind, changes and sides: the lower mode removed goes first, then
// the higher mode added.
TEST(Suggestions, TiesKeepTheHigherModes) {
  // Removing 4.75 or 12.2 from the distant side both let the local side
  // adapt, with one change on one side: removing 4.75 keeps the higher mode.
  const LineOutcome pair =
      accepted("UMTS_AMR x------x xxxxxxxx 2 y UMTS_AMR_2 x------x xxxxxxxx 2 n");
  const Suggestions found = suggestChanges(pair.pair, pair.forms, SearchSides::distant, 3);
  ASSERT_EQ(found.suggestions.size(), 3u);
  EXPECT_EQ(found.suggestions[0].changed, "distant OM: n to y");  // nothing removed at all
  EXPECT_EQ(found.suggestions[1].changed, "distant ACS: remove 4.75");
  EXPECT_EQ(found.suggestions[2].changed, "distant ACS: remove 12.2");
}

TEST(Suggestions, WordsLinesAndForms) {
  struct Case {
    const char* line;
    SearchSides sides;
    const char* first;    // the first suggestion's line
    const char* changed;  // and its words
  };
  const Case cases[] = {
      // A preferred number changed counts one, whatever it changes.
      {"HR_AMR 3 FR_AMR 12", SearchSides::local, "HR_AMR 10 FR_AMR 12",
       "local preferred configuration: 3 to 10"},
      // A local side written out takes the distant one with it.
      {"FR_AMR 11 HR_AMR 1", SearchSides::local, "FR_AMR 1 HR_AMR 1",
       "local preferred configuration: 11 to 1"},
      {"UMTS_AMR x------- xxxxxxxx 8 n UMTS_AMR_2 xx------ xxxxxxxx 8 n", SearchSides::both,
       "UMTS_AMR x------- xxxxxxxx 8 n UMTS_AMR_2 x------- xxxxxxxx 8 n",
       "distant ACS: remove 10.2"},
      // Immediate TFO needs the one local mode: three changes beat the OM flip.
      {"UMTS_AMR 4 UMTS_AMR_2 -x-----x xxxxxxxx 2 n", SearchSides::distant,
       "UMTS_AMR 4 UMTS_AMR_2 ---x---- xxxxxxxx 2 n", "distant ACS: add 7.40, remove 10.2, 4.75"},
      {"UMTS_AMR 11 UMTS_AMR_2 xx------ xxxxxxxx 8 n", SearchSides::distant,
       "UMTS_AMR 11 UMTS_AMR_2 xx------ xxxxxxxx 8 y", "distant OM: n to y"},
  };
  for (const Case& c : cases) {
    const LineOutcome pair = accepted(c.line);
    const Suggestions found = suggestChanges(pair.pair, pair.forms, c.sides, 3);
    ASSERT_FALSE(found.suggestions.empty()) << c.line;
    EXPECT_EQ(found.suggestions[0].line, c.first) << c.line;
    EXPECT_EQ(found.suggestions[0].changed, c.changed) << c.line;
  }
}

// The words name the numbers first, then the ACSs, then the OMs, each
// local before distant.
TEST(Suggestions, WordsInTheirOrder) {
  const LineOutcome pair =
      accepted("UMTS_AMR x------- xxxxxxxx 8 n UMTS_AMR_2 xx------ xxxxxxxx 8 n");
  const Suggestions found = suggestChanges(pair.pair, pair.forms, SearchSides::both, 3);
  ASSERT_EQ(found.suggestions.size(), 3u);
  EXPECT_EQ(found.suggestions[2].line,
            "UMTS_AMR x------- xxxxxxxx 8 y UMTS_AMR_2 x------- xxxxxxxx 8 n");
  EXPECT_EQ(found.suggestions[2].changed, "distant ACS: remove 10.2; local OM: n to y");
  const LineOutcome numbers = accepted("UMTS_AMR 4 UMTS_AMR_2 -x-----x xxxxxxxx 2 n");
  const Suggestions both = suggestChanges(numbers.pair, numbers.forms, SearchSides::both, 1);
  ASSERT_EQ(both.suggestions.size(), 1u);
  EXPECT_EQ(both.suggestions[0].changed,
            "local preferred configuration: 4 to 6; distant ACS: remove 4.75");
}

TEST(Suggestions, NothingToSuggest) {
  struct Case {
    const char* line;
    const char* pairClass;  // empty: not looked at
  };
  const Case cases[] = {
      {"FR_AMR 1 FR_AMR 1", ""},  // immediate already: not even searched
      {"GSM_EFR 1 FR_AMR-WB 0",
       "no pair that TFO can join (the sides' types are of different families)"},
      {"FR_AMR 13 UMTS_AMR 11",
       "no pair that TFO can join (UMTS_AMR meets no AMR type but itself and UMTS_AMR_2)"},
  };
  for (const Case& c : cases) {
    const LineOutcome pair = accepted(c.line);
    const Suggestions found = suggestChanges(pair.pair, pair.forms, SearchSides::both);
    EXPECT_TRUE(found.error.empty()) << c.line;
    EXPECT_TRUE(found.suggestions.empty()) << c.line;
    EXPECT_EQ(found.better, 0u) << c.line;
    if (*c.pairClass != '\0') {
      EXPECT_EQ(found.pairClass, c.pairClass) << c.line;
    }
  }
  const LineOutcome immediate = accepted("FR_AMR 1 FR_AMR 1");
  EXPECT_EQ(suggestChanges(immediate.pair, immediate.forms, SearchSides::both).searched, 0u);
}

TEST(Suggestions, FormsThatNoLineGivesAreRefused) {
  struct Case {
    const char* line;
    std::array<SideForm, 2> forms;
    const char* error;
  };
  const Case cases[] = {
      {"FR_AMR 11 HR_AMR 1",
       {{{true, 12}, {true, 1}}},
       "local preferred number does not give the local side"},
      {"FR_AMR 11 HR_AMR 1",
       {{{true, 11}, {true, 7}}},
       "distant preferred number does not give the distant side"},
      {"UMTS_AMR-WB 5 FR_AMR-WB 0",
       {{{false, 0}, {true, 0}}},
       "local AMR-WB side is not given by a preferred number"},
      {"FR_AMR 1 FR_AMR-WB 0",
       {{{false, 0}, {true, 0}}},
       "no line gives an explicit local side beside an AMR-WB distant side"},
  };
  for (const Case& c : cases) {
    const LineOutcome pair = accepted(c.line);
    EXPECT_EQ(suggestChanges(pair.pair, c.forms, SearchSides::both).error, c.error) << c.line;
  }
  // An explicit FR_AMR side with more than four modes is one no line gives:
  // the one check of a side finds it.
  TfoConfig wide = accepted("UMTS_AMR xxxxx--- xxxxxxxx 8 n UMTS_AMR xxxxx--- xxxxxxxx 8 n").pair;
  wide.l_Type = FR_AMR;
  wide.d_Type = FR_AMR;
  EXPECT_EQ(suggestChanges(wide, {}, SearchSides::both).error,
            "local MACS is more than 4, the most its type allows");
  // A record no line gives at all gets the decision's own error.
  TfoConfig broken = accepted("FR_AMR 1 FR_AMR 1").pair;
  broken.l_OM = 2;
  EXPECT_EQ(suggestChanges(broken, {}, SearchSides::both).error, "local OM is not 0 or 1");
}

}  // namespace
}  // namespace tfo
