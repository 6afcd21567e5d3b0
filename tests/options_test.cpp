// SPDX-License-Identifier: Apache-2.0
// The command line read into its record: modes, formats, flags, files, and
// the one-line reason for each refusal.
#include "program/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tfo {
namespace {

// The vector ends with this call, but each view in it points at a string literal, so views that
// the returned record may keep of the arguments stay valid.
Options parse(std::vector<std::string_view> arguments) { return parseOptions(arguments); }

// Each case spells out the whole outcome, the defaults included, so a flag that sets a neighbour's
// field as well fails here.
TEST(Options, Accepted) {
  struct Case {
    std::vector<std::string_view> arguments;
    Mode mode;
    RecordFormat format;
    // The cases fill these three by position: "--strict --warn-extra" reads false, true, true. A
    // field put in between shifts every row.
    bool batch, strict, warnExtra;
    std::vector<std::string_view> files;
  };
  using enum RecordFormat;
  // Order matters in these rows: "--help" and "-Vh" settle the mode before "--bogus" is looked at,
  // so no error comes of it. After "--" even "--batch" is a file. The types of "--matrix" may come
  // as "=GSM_FR" and a following word, and options may still follow them.
  const Case cases[] = {
      {{}, Mode::run, text, false, false, false, {}},
      {{"a.txt", "-", "b.txt"}, Mode::run, text, false, false, false, {"a.txt", "-", "b.txt"}},
      {{"--batch", "x"}, Mode::run, text, true, false, false, {"x"}},
      {{"--format=json"}, Mode::run, json, false, false, false, {}},
      {{"--format", "csv", "f"}, Mode::run, csv, false, false, false, {"f"}},
      {{"--format=text", "--strict", "--warn-extra"}, Mode::run, text, false, true, true, {}},
      {{"--", "--batch", "-"}, Mode::run, text, false, false, false, {"--batch", "-"}},
      {{"--plain", "--no-history"}, Mode::run, text, false, false, false, {}},
      {{"--help", "--bogus"}, Mode::help, text, false, false, false, {}},
      {{"-h"}, Mode::help, text, false, false, false, {}},
      {{"-hV"}, Mode::help, text, false, false, false, {}},  // bundled: the first wins
      {{"-Vh", "--bogus"}, Mode::version, text, false, false, false, {}},
      {{"--version"}, Mode::version, text, false, false, false, {}},
      {{"--list"}, Mode::listTypes, text, false, false, false, {}},
      {{"--list", "--format=csv"}, Mode::listTypes, csv, false, false, false, {}},
      {{"--list", "UMTS_AMR2"}, Mode::listType, text, false, false, false, {}},
      {{"--list=FR_AMR_WB"}, Mode::listType, text, false, false, false, {}},
      {{"--matrix", "FR_AMR", "HR_AMR", "--format=json"},
       Mode::matrix,
       json,
       false,
       false,
       false,
       {}},
      {{"--matrix=GSM_FR", "GSM_HR"}, Mode::matrix, text, false, false, false, {}},
  };
  for (const Case& c : cases) {
    const Options options = parse(c.arguments);
    // The empty command line has no first word to label a failure with. Cases that share a first
    // word, such as those of "--list", share their label too.
    const std::string first = c.arguments.empty() ? "" : std::string(c.arguments[0]);
    // An empty error is what marks a command line as accepted.
    EXPECT_EQ(options.error, "") << first;
    EXPECT_EQ(options.mode, c.mode) << first;
    EXPECT_EQ(options.run.format, c.format) << first;
    EXPECT_EQ(options.run.batch, c.batch) << first;
    EXPECT_EQ(options.run.strict, c.strict) << first;
    EXPECT_EQ(options.run.warnExtra, c.warnExtra) << first;
    EXPECT_EQ(options.files, c.files) << first;
  }
  // The table compares only the mode, so the types read are checked from here on. UMTS_AMR2
  // without its second underscore names the same type as UMTS_AMR_2.
  EXPECT_EQ(parse({"--list", "UMTS_AMR2"}).listed, UMTS_AMR_2);
  // A value that names one type without regard to case names it.
  EXPECT_EQ(parse({"--list", "fr_amr"}).listed, FR_AMR);
  EXPECT_EQ(parse({"--list", "umts_amr2"}).listed, UMTS_AMR_2);
  EXPECT_EQ(parse({"--matrix", "ofr_amr-wb", "gsm_efr"}).matrixDistant, GSM_EFR);
  // The first type is the local one and the second the distant one; they differ here so that a
  // swap would show.
  const Options matrix = parse({"--matrix", "OFR_AMR_WB", "GSM_EFR"});
  EXPECT_EQ(matrix.matrixLocal, OFR_AMR_WB);
  EXPECT_EQ(matrix.matrixDistant, GSM_EFR);
  // Each flag is parsed alone, so that neither field can owe its value to the other's flag.
  EXPECT_TRUE(parse({"--plain"}).plain);
  EXPECT_TRUE(parse({"--no-history"}).noHistory);
}

// Without a value the sides are both, and without "--limit" the limit is 5, so the first case pins
// the two defaults.
TEST(Options, Suggestions) {
  struct Case {
    std::vector<std::string_view> arguments;
    SearchSides sides;
    // The cases take both ends of the range, 1 and 1000000; the refusals test 0 and 1000001 just
    // outside it.
    std::size_t limit;
    std::vector<std::string_view> files;
  };
  const Case cases[] = {
      {{"--suggest"}, SearchSides::both, 5, {}},
      {{"--suggest=local"}, SearchSides::local, 5, {}},
      {{"--suggest", "distant", "--limit", "12"}, SearchSides::distant, 12, {}},
      {{"--suggest", "both", "--limit=1000000"}, SearchSides::both, 1000000, {}},
      // Only a word that names sides is the value: a file may follow.
      {{"--suggest", "cases.txt"}, SearchSides::both, 5, {"cases.txt"}},
      {{"--suggest", "-", "--limit=1"}, SearchSides::both, 1, {"-"}},
  };
  for (const Case& c : cases) {
    const Options options = parse(c.arguments);
    // The last word exists, since each case holds at least "--suggest", and it differs from case
    // to case, so it tells which one failed.
    EXPECT_EQ(options.error, "") << c.arguments.back();
    EXPECT_TRUE(options.run.suggest);
    EXPECT_EQ(options.run.suggestSides, c.sides) << c.arguments.back();
    EXPECT_EQ(options.run.suggestLimit, c.limit) << c.arguments.back();
    EXPECT_EQ(options.files, c.files) << c.arguments.back();
  }
  // Suggestions are off unless asked for, so the flag is what turned them on above.
  EXPECT_FALSE(parse({}).run.suggest);
}

// The messages are compared to the letter, so a change of wording has to be made here too.
TEST(Options, Refused) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string_view error;
  };
  // "--format" alone lacks a value, while "--format=" has an empty one and fails as an unknown
  // format. A near miss gets a hint, as "--formt" does, and "--bogus" gets none. "-x" is refused
  // although "--help" follows, because it comes first.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x", "--help"}, "unknown option '-x'"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"--a\nb\x1b"}, "unknown option '--a?b?'"},  // one line, whatever was typed
      {{"--format"}, "option '--format' needs a value"},
      {{"--line", "FR_AMR 12 HR_AMR 10\nh"},
       "the --line value 'FR_AMR 12 HR_AMR 10?h' holds a line end: give each line its own --line"},
      {{"--format=xml"}, "unknown format 'xml': text, csv or json"},
      {{"--format="}, "unknown format '': text, csv or json"},
      {{"--batch=yes"}, "option '--batch' takes no value"},
      {{"--list", "BOGUS"}, "unknown codec type 'BOGUS'"},
      {{"--list=FR-AMR"}, "unknown codec type 'FR-AMR' (did you mean FR_AMR?)"},
      {{"--matrix", "FR_AMR", "HR_AMRR"}, "unknown codec type 'HR_AMRR' (did you mean HR_AMR?)"},
      {{"--formt=json"}, "unknown option '--formt' (did you mean --format?)"},
      {{"--strikt"}, "unknown option '--strikt' (did you mean --strict?)"},
      {{"--fail-on=refused,bad"},
       "unknown kind 'bad': immediate, modification, mismatch, not_possible, refused or ignored"},
      {{"--fail-on="},
       "unknown kind '': immediate, modification, mismatch, not_possible, refused or ignored"},
      {{"--input-format=text"}, "unknown input format 'text': csv or json"},
      {{"--line", "FR_AMR 1 FR_AMR 1", "a.txt"}, "--line goes without files"},
      {{"--line"}, "option '--line' needs a value"},
      {{"--matrix", "FR_AMR"}, "option '--matrix' needs two codec types"},
      {{"--matrix"}, "option '--matrix' needs two codec types"},
      {{"--matrix", "FR_AMR", "X"}, "unknown codec type 'X'"},
      {{"--list", "FR_AMR", "a.txt"}, "--list and --matrix read no files"},
      {{"--list", "--matrix", "FR_AMR", "FR_AMR"}, "--list and --matrix go alone"},
      {{"--suggest=none"}, "unknown sides 'none': local, distant or both"},
      {{"--suggest", "--list"}, "--suggest goes with neither --list nor --matrix"},
      {{"--limit=3"}, "--limit needs --suggest or --network"},
      {{"--suggest", "--limit"}, "option '--limit' needs a value"},
      {{"--suggest", "--limit=0"}, "the limit '0' is not a number from 1 to 1000000"},
      {{"--suggest", "--limit=-1"}, "the limit '-1' is not a number from 1 to 1000000"},
      {{"--suggest", "--limit=5x"}, "the limit '5x' is not a number from 1 to 1000000"},
      {{"--suggest", "--limit=1000001"}, "the limit '1000001' is not a number from 1 to 1000000"},
  };
  // Every case has at least one argument, which the label relies on.
  for (const Case& c : cases) EXPECT_EQ(parse(c.arguments).error, c.error) << c.arguments[0];
}

TEST(Options, GatesAndInputs) {
  const Options gates = parse({"--fail-on=not_possible,refused", "--summary"});
  // The mask has one bit for each verdict kind, at the place of its enum value, and separate masks
  // for refused and ignored lines. Comparing the whole value also shows that no other bit is set.
  EXPECT_EQ(gates.run.failOn, (1u << static_cast<int>(VerdictKind::notPossible)) | failOnRefused);
  EXPECT_TRUE(gates.run.summary);
  EXPECT_EQ(parse({"--fail-on=ignored,refused"}).run.failOn, failOnIgnored | failOnRefused);
  // Repeated "--line" options add up in their order, whether the value follows as a word or after
  // "=".
  const Options lines = parse({"--line", "FR_AMR 1 FR_AMR 1", "--line=GSM_FR 1 GSM_FR 1"});
  // This stops the test on a wrong count, as the next check reads the second element.
  ASSERT_EQ(lines.lines.size(), 2u);
  EXPECT_EQ(lines.lines[1], "GSM_FR 1 GSM_FR 1");
  EXPECT_EQ(parse({"--input-format", "csv"}).run.inputFormat, RecordFormat::csv);
  // --suggest takes the next word only when it names sides: a file may follow.
  EXPECT_EQ(parse({"--suggest", "local"}).run.suggestSides, SearchSides::local);
  // A path such as "./local" is not the word "local", so it stays a file.
  EXPECT_EQ(parse({"--suggest", "./local"}).files.size(), 1u);
}

}  // namespace
}  // namespace tfo
