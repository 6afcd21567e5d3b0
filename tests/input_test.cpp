// SPDX-License-Identifier: Apache-2.0
// Preferred configurations, explicit configuration checks and the
// recognition of input lines.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "console/console.h"
#include "output/output.h"
#include "read/explicit_config.h"
#include "read/keywords.h"
#include "read/presets.h"
#include "read/reader.h"
#include "read/refusals.h"

namespace tfo {
namespace {

// ACS and SCS have the same type, so swapping them in either braced list would still compile. Keep
// the order acs, scs, macs, om that SideConfig is filled in. A side that is not local is read from
// the d_ fields.
SideConfig sideOf(const TfoConfig& c, Side side) {
  if (side == Side::local) return {c.l_ACS, c.l_SCS, c.l_MACS, c.l_OM};
  return {c.d_ACS, c.d_SCS, c.d_MACS, c.d_OM};
}

// Compares field by field with EXPECT rather than ASSERT, so one wrong row shows all of its
// differing fields in a single run.
void expectSide(const TfoConfig& c, Side side, SideConfig expected) {
  const SideConfig got = sideOf(c, side);
  EXPECT_EQ(got.acs, expected.acs);
  EXPECT_EQ(got.scs, expected.scs);
  EXPECT_EQ(got.macs, expected.macs);
  EXPECT_EQ(got.om, expected.om);
}

// The two bells, the space before the line end and the line end itself are part of the text, since
// the tests compare the whole string.
constexpr std::string_view localPresetRefusal =
    "\a\aERROR in local Codec Type: This Preferred Configuration is not allowed \n";
// Kept apart from the local text because a refusal must name the side that was asked for: a right
// refusal on the wrong side has to fail.
constexpr std::string_view distantPresetRefusal =
    "\a\aERROR in distant Codec Type: This Preferred Configuration is not allowed \n";

// Crosses twelve codec types with numbers around their limits on both sides. The accepted ranges
// are written out here rather than taken from the preset code, so a slip in that code can't hide
// by changing both at once.
TEST(PreferredConfig, NumbersEachTypeAccepts) {
  struct Case {
    CodecType type;
    // A plain function pointer is enough because the lambdas below capture nothing.
    bool (*accepts)(int);
  };
  // HR_AMR has a gap: 5 and 8 are taken, 6 and 7 are not, and its numbers end at 10. The GSM types
  // have an upper limit but no lower one, so INT_MIN is accepted for them and 16 is refused.
  const Case cases[] = {
      {FR_AMR, [](int n) { return n >= 0 && n <= 15; }},
      {OHR_AMR, [](int n) { return n >= 0 && n <= 15; }},
      {UMTS_AMR, [](int n) { return n >= 0 && n <= 15; }},
      {UMTS_AMR_2, [](int n) { return n >= 0 && n <= 15; }},
      {HR_AMR, [](int n) { return (n >= 0 && n <= 5) || (n >= 8 && n <= 10); }},
      {FR_AMR_WB, [](int n) { return n == 0 || n == 1; }},
      {OHR_AMR_WB, [](int n) { return n == 0 || n == 1; }},
      {OFR_AMR_WB, [](int n) { return n >= 0 && n <= 5; }},
      {UMTS_AMR_WB, [](int n) { return n >= 0 && n <= 5; }},
      {GSM_EFR, [](int n) { return n <= 15; }},  // negative numbers too
      {GSM_FR, [](int n) { return n <= 15; }},
      {GSM_HR, [](int n) { return n <= 15; }},
  };
  // The run from -2 to 17 steps over both sides of every limit in the cases. INT_MIN and INT_MAX
  // show up arithmetic that overflows before the range is checked.
  const int numbers[] = {INT_MIN, -2, -1, 0,  1,  2,  3,  4,  5,  6,  7,
                         8,       9,  10, 11, 12, 13, 14, 15, 16, 17, INT_MAX};
  for (const Case& c : cases) {
    for (int n : numbers) {
      for (Side side : {Side::local, Side::distant}) {
        TfoConfig config{};
        // Both sides get the same type, so the side argument alone decides which fields are
        // written and which message is given.
        config.l_Type = config.d_Type = c.type;
        config.l_MACS = config.d_MACS = -7;  // shows whether the side was written
        const std::string_view refusal = refusalText(preferredConfigRefusal(&config, side, n));
        SCOPED_TRACE(testing::Message() << "type " << c.type << " number " << n);
        if (c.accepts(n)) {
          EXPECT_EQ(refusal, "");
          const SideConfig got = sideOf(config, side);
          // An accepted number must replace the -7 with a usable count. This holds for GSM types
          // too, whose row has a MACS of 1.
          EXPECT_GE(got.macs, 1);
          EXPECT_LE(got.macs, 8);
          // No mode may be active without being supported. For FR_AMR 11, 0x1D & ~0xFD is 0, while
          // an ACS of 0x02 against the same SCS would leave 0x02.
          EXPECT_EQ(got.acs & ~got.scs, 0);
        } else {
          EXPECT_EQ(refusal, side == Side::local ? localPresetRefusal : distantPresetRefusal);
          // A refused number must leave the MACS as it was; -7 lies outside 1 to 8, so it cannot
          // have come from a preset.
          EXPECT_EQ(sideOf(config, side).macs, -7);
        }
      }
    }
  }
}

// Pins exact rows, where the test above checks only that an accepted row is plausible.
TEST(PreferredConfig, Rows) {
  struct Case {
    CodecType type;
    int number;
    SideConfig expected;
  };
  // Sets are read with bit 7 as the highest mode: 0x95 is 1001 0101, four modes, which a MACS of 4
  // just holds. Where the OM is 1 the SCS is wider than the ACS, as in FR_AMR 13 with 0x4D inside
  // 0xFD; in the other rows the two sets are equal.
  const Case cases[] = {
      {FR_AMR, 0, {0x01, 0x01, 1, 0}},
      {FR_AMR, 1, {0x95, 0x95, 4, 0}},
      {FR_AMR, 7, {0x80, 0x80, 1, 0}},
      {FR_AMR, 8, {0x05, 0x05, 2, 0}},
      {FR_AMR, 9, {0x0D, 0x0D, 3, 0}},
      {FR_AMR, 11, {0x1D, 0xFD, 4, 1}},
      {FR_AMR, 12, {0x4D, 0x4D, 4, 0}},
      {FR_AMR, 13, {0x4D, 0xFD, 4, 1}},
      {FR_AMR, 14, {0xA5, 0xA5, 4, 0}},
      {FR_AMR, 15, {0xA5, 0xFD, 4, 1}},
      {HR_AMR, 1, {0x15, 0x15, 3, 0}},
      {HR_AMR, 10, {0x1D, 0x1D, 4, 0}},
      {OHR_AMR, 7, {0x80, 0x80, 1, 0}},
      {UMTS_AMR_2, 1, {0x95, 0x95, 4, 0}},
      {FR_AMR_WB, 0, {0x07, 0x07, 3, 0}},
      {FR_AMR_WB, 1, {0x07, 0x07, 3, 0}},
      {OHR_AMR_WB, 1, {0x07, 0x07, 3, 0}},
      {UMTS_AMR_WB, 0, {0x07, 0x07, 3, 0}},
      {UMTS_AMR_WB, 1, {0x07, 0x1F, 4, 1}},
      {OFR_AMR_WB, 2, {0x0F, 0x0F, 4, 0}},
      {OFR_AMR_WB, 3, {0x0F, 0x1F, 4, 1}},
      {UMTS_AMR_WB, 4, {0x17, 0x17, 4, 0}},
      {UMTS_AMR_WB, 5, {0x17, 0x1F, 4, 1}},
      {GSM_EFR, 15, {0, 0, 1, 0}},
      {GSM_HR, 7, {0, 0, 1, 0}},
      {GSM_FR, -5, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    TfoConfig config{};
    // The local type stays at its zero value, which is HR_AMR. Using the wrong side's type would
    // show: FR_AMR 11, for one, would be refused, as HR_AMR ends at 10.
    config.d_Type = c.type;
    SCOPED_TRACE(testing::Message() << "type " << c.type << " number " << c.number);
    EXPECT_EQ(preferredConfigRefusal(&config, Side::distant, c.number), Refusal::none);
    expectSide(config, Side::distant, c.expected);
  }
}

// The table worked out at compile time gives what the rules give.
TEST(PreferredConfig, TableAgreesWithTheRules) {
  // Runs from one below the first type to one past the last, so both lookups must also agree on
  // refusing a type outside the range.
  for (int type = -1; type <= codecTypeCount; ++type) {
    for (int number : {INT_MIN, -2, -1, 0, 1, 2, 5, 6, 7, 10, 11, 15, 16, INT_MAX}) {
      // Both results start zeroed, so a field that one lookup fills and the other leaves alone
      // shows up as a difference.
      SideConfig fromTable{}, fromRules{};
      const bool inTable = presetRow(static_cast<CodecType>(type), number, &fromTable);
      ASSERT_EQ(inTable, presetRowByRules(static_cast<CodecType>(type), number, &fromRules))
          << type << " " << number;
      // Where neither lookup has a row, what they leave in their results is not compared.
      if (!inTable) continue;
      EXPECT_EQ(fromTable.acs, fromRules.acs);
      EXPECT_EQ(fromTable.scs, fromRules.scs);
      EXPECT_EQ(fromTable.macs, fromRules.macs);
      EXPECT_EQ(fromTable.om, fromRules.om);
    }
  }
}

// The leftmost character is bit 7, so "x--x-x-x" gives 0x80 + 0x10 + 0x04 + 0x01 = 0x95. A text
// that is not eight characters long gives 0, the same as eight dashes: "xxxxxxx" is 0, not 0x7F. A
// caller therefore cannot tell a wrong length from an empty set by the result.
TEST(ExplicitConfig, TextToModeSet) {
  struct Case {
    std::string_view text;
    ModeSet expected;
  };
  const Case cases[] = {
      {"x--x-x-x", 0x95}, {"---x-x-x", 0x15}, {"--xxxxxx", 0x3F}, {"X--X-X-X", 0x95},
      {"x--x-x-y", 0x94}, {"--------", 0x00}, {"xxxxxxx", 0x00},  {"xxxxxxxxx", 0x00},
      {"", 0x00},         {"xxxxxxxx", 0xFF}, {"abcdefgx", 0x01}, {"x.......", 0x80},
  };
  for (const Case& c : cases) EXPECT_EQ(modeSetOfText(c.text), c.expected) << c.text;
  // Every byte in every place: only 'x' and 'X' mark a mode, whatever
  // stands beside them ('x' | 0x80, 'X' - 0x20 and NUL are no marks).
  for (int place = 0; place < 8; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      // The neighbours matter to a reading that handles several bytes at once, where bits of one
      // byte could spill into the next. With 'x' beside it, a '-' in place 0 must give 0x7F
      // exactly.
      for (const char beside : {'-', 'x', '\0', '\xff'}) {
        std::string text(8, beside);
        text[place] = static_cast<char>(byte);
        ModeSet expected = 0;
        for (int i = 0; i < 8; ++i) {
          // The expected set is built one character at a time, shifting 0x80 right by the place,
          // so it shares no shortcut with the function under test.
          if (text[i] == 'x' || text[i] == 'X') expected |= static_cast<ModeSet>(0x80 >> i);
        }
        ASSERT_EQ(modeSetOfText(text), expected) << "byte " << byte << " at " << place;
      }
    }
  }
}

// Holds the fields as a line writes them: sets as text and OM as a letter. Only the local wording
// is stored; the loop derives the distant one from it.
struct ExplicitCase {
  CodecType type;
  std::string_view acs, scs;
  std::int32_t macs;
  char om;
  std::string_view localMessage;  // empty when accepted
};

// The cases fix this order of checks: ACS text, SCS text, MACS limit, OM letter, ACS within SCS,
// number of modes against MACS, then the top two modes of HR_AMR. Changing the order changes which
// message a side with several faults gets.
TEST(ExplicitConfig, ChecksInOrder) {
  // Eight dashes get the length message because they read as 0, like a text of the wrong length. A
  // MACS of 9 on FR_AMR breaks both limits and is reported as bigger than 4; on UMTS_AMR, which
  // may have up to 8, it is out of range. An HR_AMR side with ACS 0x15 and SCS 0x7F is refused for
  // its SCS alone, as bit 6 is one of the top two modes.
  const ExplicitCase cases[] = {
      {FR_AMR, "x--x-x-x", "xxxxxxxx", 4, 'y', ""},
      {HR_AMR, "---x-x-x", "--xxxxxx", 3, 'n', ""},
      {UMTS_AMR, "x-------", "xxxxxxxx", 1, 'n', ""},
      {OHR_AMR, "x-------", "x-------", 1, 'n', ""},  // OHR_AMR may hold 12.2
      {UMTS_AMR, "xxxxx---", "xxxxxxxx", 5, 'n', ""},
      {UMTS_AMR_2, "xxxxxxxx", "xxxxxxxx", 8, 'y', ""},
      {FR_AMR, "--------", "xxxxxxxx", 4, 'y', "\a\aERROR: l_ACS not 8 chars long\n"},
      {FR_AMR, "x--x-x-", "xxxxxxxx", 4, 'y', "\a\aERROR: l_ACS not 8 chars long\n"},
      {FR_AMR, "x--x-x-x-", "xxxxxxxx", 4, 'y', "\a\aERROR: l_ACS not 8 chars long\n"},
      {FR_AMR, "x--x-x-x", "--------", 4, 'y', "\a\aERROR: l_SCS not 8 chars long\n"},
      {FR_AMR, "x--x-x-x", "xxxxxxxx", 5, 'y', "\a\aERROR: l_MACS bigger than 4\n"},
      {FR_AMR, "x--x-x-x", "xxxxxxxx", 9, 'y', "\a\aERROR: l_MACS bigger than 4\n"},
      {HR_AMR, "---x-x-x", "--xxxxxx", 5, 'n', "\a\aERROR: l_MACS bigger than 4\n"},
      {OHR_AMR, "---x-x-x", "--xxxxxx", INT_MAX, 'n', "\a\aERROR: l_MACS bigger than 4\n"},
      {UMTS_AMR, "x--x-x-x", "xxxxxxxx", 9, 'y', "\a\aERROR: l_MACS not between 1 and 8\n"},
      {UMTS_AMR, "x--x-x-x", "xxxxxxxx", INT_MAX, 'y', "\a\aERROR: l_MACS not between 1 and 8\n"},
      {FR_AMR, "x--x-x-x", "xxxxxxxx", 0, 'y', "\a\aERROR: l_MACS not between 1 and 8\n"},
      {FR_AMR, "x--x-x-x", "xxxxxxxx", -3, 'y', "\a\aERROR: l_MACS not between 1 and 8\n"},
      {FR_AMR, "x--x-x-x", "xxxxxxxx", INT_MIN, 'y', "\a\aERROR: l_MACS not between 1 and 8\n"},
      {FR_AMR, "x--x-x-x", "xxxxxxxx", 4, 'Y', "\a\aERROR: l_OM not 'y' or 'n'\n"},
      {FR_AMR, "x--x-x-x", "xxxxxxxx", 4, 'N', "\a\aERROR: l_OM not 'y' or 'n'\n"},
      {FR_AMR, "x-------", "-xxxxxxx", 1, 'n', "\a\aERROR: l_ACS not in l_SCS\n"},
      {FR_AMR, "x--x-x-x", "xxxxxxxx", 3, 'n',
       "\a\aERROR: More modes in l_ACS than what l_MACS allows \n"},
      {HR_AMR, "---x-x-x", "-xxxxxxx", 3, 'n',
       "\a\aERROR: Highest two AMR modes not allowed in local HR_AMR:\n"},
      {HR_AMR, "-x------", "-x------", 1, 'n',
       "\a\aERROR: Highest two AMR modes not allowed in local HR_AMR:\n"},
      // The earliest failing check wins.
      {FR_AMR, "--------", "--------", 9, 'q', "\a\aERROR: l_ACS not 8 chars long\n"},
      {FR_AMR, "x--x-x-x", "-------", 9, 'q', "\a\aERROR: l_SCS not 8 chars long\n"},
      {FR_AMR, "x-------", "-xxxxxxx", 9, 'q', "\a\aERROR: l_MACS bigger than 4\n"},
      {UMTS_AMR, "x-------", "-xxxxxxx", 0, 'q', "\a\aERROR: l_MACS not between 1 and 8\n"},
      {UMTS_AMR, "xxxxxxxx", "-xxxxxxx", 1, 'q', "\a\aERROR: l_OM not 'y' or 'n'\n"},
      {HR_AMR, "xxxxxxxx", "-xxxxxxx", 1, 'n', "\a\aERROR: l_ACS not in l_SCS\n"},
      {HR_AMR, "x-xxxxxx", "xxxxxxxx", 1, 'n',
       "\a\aERROR: More modes in l_ACS than what l_MACS allows \n"},
      // A GSM side is not examined.
      {GSM_EFR, "nonsense", "-", -5, '?', ""},
  };
  for (const ExplicitCase& c : cases) {
    for (Side side : {Side::local, Side::distant}) {
      TfoConfig config{};
      config.l_Type = config.d_Type = c.type;
      std::string expected(c.localMessage);
      if (side == Side::distant && !expected.empty()) {
        // The distant messages differ in their side prefix and side word only.
        for (std::string_view from : {"l_", "local"}) {
          const std::string to = from == "l_" ? "d_" : "distant";
          // Replaces every occurrence, since "l_ACS not in l_SCS" has two. The loop ends because
          // neither "d_" nor "distant" contains the text being searched for.
          for (std::size_t at; (at = expected.find(from)) != std::string::npos;)
            expected.replace(at, from.size(), to);
        }
      }
      SCOPED_TRACE(testing::Message() << c.acs << " " << c.scs << " " << c.macs << " " << c.om);
      EXPECT_EQ(refusalText(explicitConfigRefusal(&config, side, c.acs, c.scs, c.macs, c.om)),
                expected);
      // The stored fields are compared for accepted sides alone; what a refused side leaves in the
      // config is not pinned down here.
      if (expected.empty()) {
        const SideConfig got = sideOf(config, side);
        // A GSM side is stored as empty sets, MACS 1 and OM 0 whatever the line said: "nonsense",
        // -5 and '?' leave no trace.
        if (familyOf(c.type) == Family::gsm) {
          expectSide(config, side, {0, 0, 1, 0});
        } else {
          EXPECT_EQ(got.acs, modeSetOfText(c.acs));
          EXPECT_EQ(got.scs, modeSetOfText(c.scs));
          EXPECT_EQ(got.macs, c.macs);
          EXPECT_EQ(got.om, c.om == 'y' ? 1 : 0);
        }
      }
    }
  }
}

// The test at once that settles most sides: it passes exactly the sides that
// every check passes, for every type, pair of sets, MACS and OM around the
// limits.
TEST(ExplicitConfig, TestAtOnceAgreesWithTheChecks) {
  // Nine types, 65,536 pairs of sets, nine MACS and four OM values make about 21 million sides.
  // ASSERT stops at the first disagreement instead of flooding the log.
  for (int type = 0; type < codecTypeCount; ++type) {
    const auto codec = static_cast<CodecType>(type);
    if (familyOf(codec) == Family::gsm) continue;  // nothing of it is read
    for (unsigned acs = 0; acs < 256; ++acs) {
      for (unsigned scs = 0; scs < 256; ++scs) {
        // Covers both sides of the limits 1, 4 and 8. OM is a stored number here, not a letter, so
        // -1 and 2 are the values just outside 0 and 1.
        for (const std::int32_t macs : {-1, 0, 1, 2, 3, 4, 5, 8, 9}) {
          for (const std::int32_t om : {-1, 0, 1, 2}) {
            const SideConfig side{static_cast<ModeSet>(acs), static_cast<ModeSet>(scs), macs, om};
            ASSERT_EQ(passesEveryCheck(codec, side),
                      sideFault(codec, side, Side::local) == Refusal::none)
                << type << " " << acs << " " << scs << " " << macs << " " << om;
          }
        }
      }
    }
  }
}

// The line is a string_view so that a case can hold NUL bytes or lack a line end. An empty message
// goes with the kinds that are not refused.
struct LineCase {
  std::string_view line;
  LineKind kind;
  std::string_view message;
};

// The message for a line that fits no command and no format, as opposed to one with a known shape
// but a bad word or value.
constexpr std::string_view notSupported =
    "\a\aERROR! This combination of parameters is not supported by this program\n";

// Every keyword in the columns it belongs to, and words that are one change
// away from one (case, a character more or less, another character
// anywhere), which are none.
TEST(Keywords, WholeWordsWithCaseInTheirColumns) {
  for (const Keyword& keyword : allKeywords()) {
    for (const Column column : {Column::a, Column::b}) {
      CodecType type = GSM_HR;
      // The expected membership comes from the keyword's own column flags, so a keyword newly
      // added to the list is tested without a change here.
      const bool member = column == Column::a ? keyword.inColumnA : keyword.inColumnB;
      EXPECT_EQ(lookupKeyword(keyword.word, column, &type), member) << keyword.word;
      if (member) {
        EXPECT_EQ(type, keyword.type) << keyword.word;
      }
    }
    const std::string word(keyword.word);
    // Adding '\0' as a character makes the string one longer with a real NUL at its end; added as
    // a string literal it would append nothing.
    std::vector<std::string> near = {word + "x", word.substr(1), word.substr(0, word.size() - 1),
                                     " " + word, word + '\0'};
    for (std::size_t i = 0; i < word.size(); ++i) {
      for (const char other : {'a', 'Z', '_', '-', '2', '\0', '\xff'}) {
        std::string changed = word;
        // When the replacement equals the character already there, 'q' is used instead, so the
        // word does change: '_' over the '_' of FR_AMR gives "FRqAMR".
        changed[i] = static_cast<char>(other == word[i] ? 'q' : other);
        near.push_back(changed);
      }
    }
    for (const std::string& miss : near) {
      bool isKeyword = false;
      // A changed word can be another keyword: '-' for the second '_' of FR_AMR_WB gives
      // FR_AMR-WB. The list is searched for each word rather than expecting a miss. This takes
      // such keywords to be in column A.
      for (const Keyword& k : allKeywords()) isKeyword = isKeyword || k.word == miss;
      CodecType type;
      EXPECT_EQ(lookupKeyword(miss, Column::a, &type), isKeyword) << miss;
    }
  }
  CodecType type;
  for (const char* none : {"", "e", "FR_AM", "fr_amr", "UMTS_AMR-WB2", "GSM_EFR_"})
    EXPECT_FALSE(lookupKeyword(none, Column::a, &type)) << none;
}

TEST(RecogniseLine, CommandsFormatsAndKeywords) {
  // Commands must be whole words: "e now please" exits, "help" is refused. A number or letter ends
  // where it no longer fits, so "12HR_AMR" is two items. 4294967297 is 2^32 + 1 and would wrap to
  // 1, which FR_AMR accepts; a refusal proves it saturates. The cases with a NUL give their length
  // because a literal would be cut at that byte; cut there, "FR_AMR 1" is half a pair and is not
  // supported.
  const LineCase cases[] = {
      {"e\n", LineKind::exit, ""},
      {"e now please\n", LineKind::exit, ""},
      {"  \te\r\n", LineKind::exit, ""},
      {"E\n", LineKind::refused, notSupported},
      {"h\n", LineKind::help, ""},
      {"h FR_AMR 1 FR_AMR 1\n", LineKind::help, ""},
      {"help\n", LineKind::refused, notSupported},
      {"; a comment\n", LineKind::comment, ""},
      {";\n", LineKind::comment, ""},
      {";comment\n", LineKind::refused, notSupported},
      {"\n", LineKind::refused, notSupported},
      {"", LineKind::refused, notSupported},
      {"FR_AMR 12 HR_AMR 10\n", LineKind::accepted, ""},
      {"FR_AMR 12HR_AMR 10\n", LineKind::accepted, ""},
      {"FR_AMR\t12\tHR_AMR\t10\r\n", LineKind::accepted, ""},
      {"FR_AMR 12 HR_AMR 10 and more words\n", LineKind::accepted, ""},
      {"FR_AMR 12 HR_AMR 10", LineKind::accepted, ""},  // no line end
      {"FR_AMR +12 HR_AMR 010\n", LineKind::accepted, ""},
      {"FR_AMR 12 HR_AMR\n", LineKind::refused, notSupported},
      {"FR_AMR 12 HR_AMR x\n", LineKind::refused, notSupported},
      {"FR_AMR - HR_AMR 10\n", LineKind::refused, notSupported},
      {"UMTS_AMR-WB 5 FR_AMR-WB 0\n", LineKind::accepted, ""},
      {"UMTS_AMR_WB 5 FR_AMR_WB 0\n", LineKind::accepted, ""},
      {"UMTS_AMR2 1 UMTS_AMR_2 1\n", LineKind::accepted, ""},
      {"OFR_AMR-WB 3 UMTS_AMR x------- xxxxxxxx 1 n\n", LineKind::accepted, ""},
      {"OFR_AMR_WB 3 UMTS_AMR x------- xxxxxxxx 1 n\n", LineKind::accepted, ""},
      {"GSM_FR 0 GSM_HR anything at-all 7 ?\n", LineKind::accepted, ""},
      {"GSM_FR x GSM_HR - - 7 ?\n", LineKind::refused, notSupported},  // MACS must be a number
      {"FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n\n", LineKind::accepted, ""},
      {"FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3\n", LineKind::refused,
       notSupported},
      {"FR_AMR x--x-x-x xxxxxxxx 4y HR_AMR ---x-x-x --xxxxxx 3n\n", LineKind::accepted, ""},
      {"fr_amr 12 HR_AMR 10\n", LineKind::refused, "\a\aERROR: unknown local Codec Type\n"},
      {"FR_AMR 12 HR-AMR 10\n", LineKind::refused, "\a\aERROR: unknown distant codec type\n"},
      {"FR 1 FR_AMR-WB x------- xxxxxxxx 1 n\n", LineKind::refused,
       "\a\aERROR: unknown local Codec Type\n"},
      {"FR_AMR 1 FR_AMR-WB x------- xxxxxxxx 1 n\n", LineKind::refused,
       "\a\aERROR: distant Codec Type not allowed here\n"},
      {"FR_AMR 1 word x------- xxxxxxxx 1 n\n", LineKind::refused,
       "\a\aERROR: distant Codec Type not allowed here\n"},
      {"FR_AMR-WB x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n\n", LineKind::refused,
       "\a\aERROR: local Codec Type not allowed here\n"},
      {"FR_AMR x--x-x-x xxxxxxxx 4 y UMTS_AMR_WB ---x-x-x --xxxxxx 3 n\n", LineKind::refused,
       "\a\aERROR: distant Codec Type not allowed here\n"},
      // The local side is settled before the distant keyword is looked at.
      {"FR_AMR 16 nothing 99\n", LineKind::refused, localPresetRefusal},
      {"HR_AMR 7 HR_AMR 7\n", LineKind::refused, localPresetRefusal},
      {"HR_AMR 1 HR_AMR 7\n", LineKind::refused, distantPresetRefusal},
      {"FR_AMR 1 FR_AMR -------- xxxxxxxx 9 q\n", LineKind::refused,
       "\a\aERROR: d_ACS not 8 chars long\n"},
      {"FR_AMR 99 FR_AMR -------- xxxxxxxx 9 q\n", LineKind::refused, localPresetRefusal},
      {"FR_AMR x--x-x-x xxxxxxxx 5 y FR-AMR -------- xxxxxxxx 9 q\n", LineKind::refused,
       "\a\aERROR: l_MACS bigger than 4\n"},
      // Numbers that do not fit in 32 bits saturate rather than wrap.
      {"FR_AMR 4294967297 FR_AMR 1\n", LineKind::refused, localPresetRefusal},
      {"GSM_FR -4294967297 GSM_FR 1\n", LineKind::accepted, ""},
      {"FR_AMR -4294967297 FR_AMR 1\n", LineKind::refused, localPresetRefusal},
      {"UMTS_AMR x------- xxxxxxxx 4294967297 n FR_AMR 1 x 1 n\n", LineKind::refused,
       "\a\aERROR: l_MACS not between 1 and 8\n"},
      {"UMTS_AMR x------- xxxxxxxx -4294967295 n FR_AMR 1 x 1 n\n", LineKind::refused,
       "\a\aERROR: l_MACS not between 1 and 8\n"},
      // What follows a NUL byte is not part of the line.
      {std::string_view("FR_AMR 1 FR_AMR 1\0 junk\n", 24), LineKind::accepted, ""},
      {std::string_view("FR_AMR 1\0 FR_AMR 1\n", 19), LineKind::refused, notSupported},
      {std::string_view("\0e\n", 3), LineKind::refused, notSupported},
      {"\xff\xfe 1 FR_AMR 1\n", LineKind::refused, "\a\aERROR: unknown local Codec Type\n"},
  };
  for (const LineCase& c : cases) {
    TfoConfig config{};
    // A new context for each line keeps a comment in one case from changing how a later line
    // without a word is recognised.
    LineContext context;
    const ScannedLine got = recogniseLine(c.line, &context, &config);
    EXPECT_EQ(got.kind, c.kind) << c.line;
    EXPECT_EQ(refusalText(got.refusal), c.message) << c.line;
  }
}

// A line without a word is a comment when the latest word seen began one, and is refused
// otherwise. Blank lines do not reset this, so several in a row after "; c" all count as comments,
// until a line with another word comes.
TEST(RecogniseLine, LinesWithoutTokenFollowTheLatestToken) {
  struct Case {
    // Cases with fewer than four lines leave empty views at the end, which the loop below skips.
    // An empty line must therefore be written "\n" here.
    std::string_view lines[4];
    LineKind lastKind;
  };
  const Case cases[] = {
      {{"; c\n", "\n"}, LineKind::comment},
      {{"; c\n", "\n", " \t\r\n"}, LineKind::comment},
      {{"; c\n", "FR_AMR\n", "\n"}, LineKind::refused},  // the latest token is no comment
      {{"; c\n", "h\n", "\n"}, LineKind::refused},
      {{"\n"}, LineKind::refused},
      {{"; c\n", "\n", "; d\n", "\n"}, LineKind::comment},
  };
  for (const Case& c : cases) {
    TfoConfig config{};
    // One context serves all lines of a case, since it carries the latest word from line to line;
    // created inside the inner loop, it would make every blank line look like the first.
    LineContext context;
    ScannedLine got{};
    for (std::string_view line : c.lines) {
      if (!line.empty()) got = recogniseLine(line, &context, &config);
    }
    EXPECT_EQ(got.kind, c.lastKind) << c.lines[0] << c.lines[1];
  }
}

// The same config and context are used for three lines in turn, so each accepted line must
// overwrite whatever the one before it left on both sides.
TEST(RecogniseLine, AcceptedLinesFillBothSides) {
  TfoConfig config{};
  LineContext context;
  ASSERT_EQ(
      recogniseLine("FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n", &context, &config)
          .kind,
      LineKind::accepted);
  EXPECT_EQ(config.l_Type, FR_AMR);
  EXPECT_EQ(config.d_Type, HR_AMR);
  // The explicit sets arrive as bits, "x--x-x-x" as 0x95 and "--xxxxxx" as 0x3F, and the letters
  // 'y' and 'n' as 1 and 0.
  expectSide(config, Side::local, {0x95, 0xFF, 4, 1});
  expectSide(config, Side::distant, {0x15, 0x3F, 3, 0});

  ASSERT_EQ(recogniseLine("UMTS_AMR-WB 5 OFR_AMR-WB 3", &context, &config).kind,
            LineKind::accepted);
  EXPECT_EQ(config.l_Type, UMTS_AMR_WB);
  EXPECT_EQ(config.d_Type, OFR_AMR_WB);
  expectSide(config, Side::local, {0x17, 0x1F, 4, 1});
  expectSide(config, Side::distant, {0x0F, 0x1F, 4, 1});

  // Mixes a preferred local side with an explicit GSM side. Its x, x, 3 and z are read past but
  // not stored, and the previous line's 0x0F, 0x1F, 4 and 1 must be gone as well.
  ASSERT_EQ(recogniseLine("OHR_AMR 7 GSM_EFR x x 3 z", &context, &config).kind, LineKind::accepted);
  EXPECT_EQ(config.l_Type, OHR_AMR);
  EXPECT_EQ(config.d_Type, GSM_EFR);
  expectSide(config, Side::local, {0x80, 0x80, 1, 0});
  expectSide(config, Side::distant, {0, 0, 1, 0});
}

}  // namespace
}  // namespace tfo
