// SPDX-License-Identifier: Apache-2.0
// The items of coverage come from the decision's own enumerations: every
// verdict and refusal is one, names are unique, and recording the items
// reached never changes a decision and agrees with what it decided.
#include "decide/coverage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/vectors.h"
#include "decide/tfo_decision.h"
#include "decide/trace.h"
#include "decide/trace_words.h"
#include "preferred_lines.h"
#include "read/reader.h"
#include "tfo/tfo.h"

namespace tfo {
namespace {

// Scans the items in index order and gives -1 for an unknown name. Callers that go on to use the
// result as an index assert that it is not negative first.
int itemNamed(std::string_view name) {
  for (int item = 0; item < items::count; ++item) {
    if (itemName(item) == name) return item;
  }
  return -1;
}

TEST(Coverage, HoldsEveryVerdictAndRefusalUnderUniqueNames) {
  std::set<std::string> names;
  for (int item = 0; item < items::count; ++item) {
    const std::string name = itemName(item);
    // The second half of insert's result is false when the name is already in the set, so a
    // duplicate fails here and is printed.
    EXPECT_TRUE(names.insert(name).second) << name;
    // The group is the part before the first colon: "test:umts.d2/failed" must belong to "test".
    EXPECT_EQ(name.substr(0, name.find(':')), itemGroup(item)) << name;
  }
  for (int v = 0; v < verdictCount; ++v) {
    const std::string name = "verdict:" + std::string(verdictId(static_cast<Verdict>(v)));
    // An assertion, not an expectation: the next line passes the index on, and -1 is no item.
    ASSERT_GE(itemNamed(name), 0) << name;
    EXPECT_EQ(unreachableReason(itemNamed(name)), "") << name;
  }
  // Starts at 1, so the refusal of value 0 is not looked up. Unlike verdicts, refusals need only
  // exist, since some, such as record_fault, cannot be reached.
  for (int r = 1; r < refusalCount; ++r) {
    const std::string name = "refusal:" + std::string(refusalId(static_cast<Refusal>(r)));
    EXPECT_GE(itemNamed(name), 0) << name;
  }
  // Pins the end of the numbering: an item added after the line forms, or a change in their order,
  // fails here.
  EXPECT_EQ(itemName(items::count - 1), "line:10/distant/GSM_HR");
  EXPECT_EQ(itemName(testItem(static_cast<int>(Check::umtsDistantSupports), false)),
            "test:umts.d2/failed");
}

TEST(Coverage, UnreachableItemsSayWhy) {
  struct Case {
    std::string_view item;
    bool reachable;
  };
  constexpr Case cases[] = {
      {"refusal:record_fault", false},
      {"refusal:not_supported", true},
      {"failure:calc_oacs_case2", false},
      {"failure:invalid_codec_type", false},
      {"sequence_end:half_rate/general/point_6", false},
      {"sequence_end:half_rate/general/complete", true},
      {"line:10/local/UMTS_AMR-WB", false},  // AMR-WB takes no explicit sets
      {"line:4/local/UMTS_AMR-WB", true},
      {"line:10/local/GSM_FR", true},
  };
  for (const Case& c : cases) {
    const int item = itemNamed(c.item);
    ASSERT_GE(item, 0) << c.item;
    // An empty reason means that the item can be reached.
    EXPECT_EQ(unreachableReason(item).empty(), c.reachable) << c.item;
  }
}

// Every pair of preferred configurations: the same verdict with its items
// recorded, and its verdict, class and line forms among them.
TEST(Coverage, RecordingAgreesWithTheDecision) {
  for (const std::string& line : preferredLines(-1, 16)) {
    LineContext context;
    TfoConfig pair{};
    const ScannedLine scanned = recogniseLine(line, &context, &pair);
    const ItemSet reached = lineItems(line);
    if (scanned.kind != LineKind::accepted) {
      // A refused line reaches its refusal and nothing else, so there is no decision to compare.
      ASSERT_EQ(reached.size(), 1) << line;
      EXPECT_TRUE(reached.has(refusalItem(scanned.refusal))) << line;
      continue;
    }
    // Each decision gets its own copy, because decideTfo writes its results, such as oACS, into
    // the record it is given.
    TfoConfig plain = pair;
    DecisionNotes quiet;
    const Verdict verdict = decideTfo(quiet, &plain);
    ItemSet items;
    TfoConfig recorded = pair;
    DecisionNotes notes;
    // The only difference between the two runs: here the notes point to a set for the items
    // reached.
    notes.reached = &items;
    ASSERT_EQ(decideTfo(notes, &recorded), verdict) << line;
    EXPECT_EQ(recorded.oACS, plain.oACS) << line;
    EXPECT_TRUE(reached.has(verdictItem(verdict))) << line;
    EXPECT_TRUE(reached.has(lineFormItem(PairFormat::fourItems, Side::local, pair.l_Type))) << line;
    EXPECT_TRUE(reached.has(lineFormItem(PairFormat::fourItems, Side::distant, pair.d_Type)))
        << line;
    int verdicts = 0, classes = 0;
    for (int item = 0; item < items::count; ++item) {
      if (!reached.has(item)) continue;
      // Checks the stated reasons against practice: an item that a line reaches must not be
      // declared unreachable.
      EXPECT_EQ(unreachableReason(item), "") << line << ": " << itemName(item);
      verdicts += itemGroup(item) == "verdict";
      classes += itemGroup(item) == "class";
    }
    // One decision ends in exactly one verdict and puts its pair in exactly one class.
    EXPECT_EQ(verdicts, 1) << line;
    EXPECT_EQ(classes, 1) << line;
  }
}

TEST(Coverage, TestOutcomesFollowTheChain) {
  // Same ACS on both sides: the AMR chain's first test holds, and no later one runs.
  const ItemSet same = lineItems("FR_AMR 1 FR_AMR 1");
  EXPECT_TRUE(same.has(itemNamed("test:amr.a/held")));
  // Neither outcome of the second test may be present: a failed one would also show that the test
  // ran.
  EXPECT_FALSE(same.has(itemNamed("test:amr.b/held")));
  EXPECT_FALSE(same.has(itemNamed("test:amr.b/failed")));
}

TEST(Vectors, SameSeedSameScriptAndLinesWithinOneRead) {
  const std::string script = vectorScript(1);
  EXPECT_EQ(script, vectorScript(1));
  EXPECT_NE(script, vectorScript(2));
  for (std::size_t at = 0; at < script.size();) {
    const std::size_t end = script.find('\n', at);
    // Must stop the test: with npos, end + 1 would wrap to 0 and the loop would start over without
    // end.
    ASSERT_NE(end, std::string::npos);
    // The length leaves out the newline, so a line takes at most 254 bytes with it.
    EXPECT_LE(end - at, 253u) << script.substr(at, end - at);
    at = end + 1;
  }
}

}  // namespace
}  // namespace tfo
