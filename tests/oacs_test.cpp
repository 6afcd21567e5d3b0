// SPDX-License-Identifier: Apache-2.0
// Mode-set primitives, the two mode rules and the optimised mode selection.
#include "decide/oacs.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "read/mode_sets.h"

namespace tfo {
namespace {

// The point messages the decision noted, in their order.
std::string pointsOf(const DecisionNotes& notes) {
  std::string text;
  for (std::size_t i = 0; i < notes.pointCount; ++i) text += pointMessage(notes.points[i]);
  return text;
}

TEST(ModeSetLookups, CountHighestLowest) {
  struct Case {
    ModeSet set;
    int count;
    ModeSet highest, lowest;
  };
  const Case cases[] = {
      {0x00, 0, 0x00, 0x00}, {0xFF, 8, 0x80, 0x01}, {0x95, 4, 0x80, 0x01}, {0x15, 3, 0x10, 0x01},
      {0x08, 1, 0x08, 0x08}, {0x80, 1, 0x80, 0x80}, {0x60, 2, 0x40, 0x20}, {0x7E, 6, 0x40, 0x02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "set " << int{c.set});
    EXPECT_EQ(nModes(c.set), c.count);
    EXPECT_EQ(findHighest(c.set), c.highest);
    EXPECT_EQ(findLowest(c.set), c.lowest);
  }
  // Every set: its highest mode is one of its modes, with none above it.
  for (unsigned set = 1; set < 256; ++set) {
    const unsigned highest = findHighest(static_cast<ModeSet>(set));
    EXPECT_TRUE(std::has_single_bit(highest) && (set & highest) != 0 && set < 2 * highest) << set;
  }
}

TEST(ModeSetMoves, SelectAndRemove) {
  enum Op { select, remove, highest, lowest };
  struct Case {
    Op op;
    std::int32_t mode;
    ModeSet candidates, selection;
    ModeSet candidatesAfter, selectionAfter;
  };
  const Case cases[] = {
      {select, 0x08, 0x11, 0x00, 0x11, 0x00},  // not a candidate: nothing moves
      {select, 0x08, 0x19, 0x00, 0x11, 0x08}, {select, 0x08, 0x19, 0x80, 0x11, 0x88},
      {select, 0x00, 0xFF, 0x00, 0xFF, 0x00},  // mode 0 never changes anything
      {remove, 0x08, 0x11, 0x00, 0x11, 0x00},  // removing a non-candidate
      {remove, 0x10, 0x11, 0x04, 0x01, 0x04},  // the selection stays
      {highest, 0, 0x15, 0x00, 0x05, 0x10},   {lowest, 0, 0x15, 0x00, 0x14, 0x01},
      {highest, 0, 0x00, 0x02, 0x00, 0x02},  // empty candidates: nothing changes
      {lowest, 0, 0x00, 0x02, 0x00, 0x02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "op " << c.op << " candidates " << int{c.candidates});
    ModeSet candidates = c.candidates;
    ModeSet selection = c.selection;
    switch (c.op) {
      case select: selectMode(c.mode, &candidates, &selection); break;
      case remove: notInclude(c.mode, &candidates); break;
      case highest: selectHighest(&candidates, &selection); break;
      case lowest: selectLowest(&candidates, &selection); break;
    }
    EXPECT_EQ(candidates, c.candidatesAfter);
    EXPECT_EQ(selection, c.selectionAfter);
  }
}

TEST(ModeSetMoves, RemovedModeCannotBeSelectedLater) {
  ModeSet candidates = 0x18;
  ModeSet selection = 0;
  notInclude(0x10, &candidates);
  selectMode(0x10, &candidates, &selection);
  selectHighest(&candidates, &selection);
  EXPECT_EQ(selection, 0x08);
  EXPECT_EQ(candidates, 0x00);
}

TEST(Ready, CompletionTest) {
  struct Case {
    ModeSet candidates, selection;
    std::int32_t limit;
    int expected;
  };
  const Case cases[] = {
      {0x00, 0x00, 0, 1}, {0x00, 0x00, 1, 1}, {0x00, 0x00, 8, 1},
      {0x10, 0x00, 1, 1},                      // the one candidate fits
      {0x14, 0x00, 1, 0}, {0xFF, 0x03, 2, 1},  // a full selection, whatever is left
      {0x0C, 0x01, 3, 1}, {0x1C, 0x01, 3, 0}, {0x00, 0x07, 2, 0},  // over the limit
      {0xFF, 0x00, 8, 1}, {0xFF, 0x00, 7, 0}, {0x01, 0x00, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << int{c.candidates} << " " << int{c.selection} << " " << c.limit);
    EXPECT_EQ(ready(c.candidates, c.selection, c.limit), c.expected);
  }
}

TEST(ModeRules, LowAndHighModeRules) {
  constexpr int full = 1;
  constexpr int half = 0;
  struct Case {
    ModeSet local, distant, candidate;
    int rate;
    int low, high;
  };
  const Case cases[] = {
      {0x95, 0x1D, 0x05, full, 1, 0},  // 5.90 is below 6.70, half of 7.40
      {0x95, 0x1D, 0x15, full, 1, 1},
      {0x95, 0x15, 0x15, half, 1, 1},
      {0xF0, 0xF0, 0x60, full, 0, 1},  // 7.95 above 7.40 and both lowest modes
      {0xE0, 0xE0, 0x60, full, 1, 1},  // 7.95 no higher than the sides' lowest
      {0x1D, 0x1D, 0x18, full, 1, 1},
      {0x1D, 0x1D, 0x18, half, 0, 1},  // 6.70 above 5.90
      {0x3F, 0x3F, 0x0F, half, 1, 0},  // 6.70 below 7.40, half of 7.95
      {0x1F, 0x1F, 0x10, full, 1, 1},  // lowest equals the threshold
      {0x1F, 0x1F, 0x04, half, 1, 0},
      {0x07, 0x07, 0x04, half, 1, 1},  // threshold at half rate is 5.90
      {0xC0, 0xC0, 0x40, full, 1, 1},  // one mode below both highest: passes
      {0xC0, 0xC0, 0x20, full, 1, 0},  // two modes below: fails
      {0x01, 0xFF, 0x01, full, 1, 1},  // a side topped by 4.75 lets any candidate pass
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.local} << " " << int{c.distant} << " "
                                    << int{c.candidate} << " rate " << c.rate);
    DecisionNotes notes;
    EXPECT_EQ(lowModeRule(notes, c.local, c.distant, c.candidate, c.rate), c.low);
    EXPECT_EQ(highModeRule(notes, c.local, c.distant, c.candidate), c.high);
  }
}

struct Selection {
  int rate;
  ModeSet candidates;
  std::int32_t limit;
  ModeSet expected;
};

TEST(OptimisedSelection, WorkedExamples) {
  const Selection cases[] = {
      {1, 0xFD, 4, 0x4D},
      {1, 0xFD, 3, 0x49},
      {1, 0xFD, 2, 0x48},
      {1, 0xFD, 1, 0x08},
      {1, 0xA5, 2, 0x84},
      {1, 0x3F, 2, 0x21},
      {1, 0x7C, 3, 0x54},
      {1, 0x07, 3, 0x07},
      {1, 0xC1, 3, 0x41},
      {0, 0x3F, 4, 0x2D},
      {0, 0x3F, 3, 0x29},
      {0, 0x3F, 2, 0x21},
      {0, 0x3F, 1, 0x04},
      // Edge cases.
      {1, 0xC0, 2, 0x40},  // 12.2 goes when 10.2 is a candidate
      {1, 0xC3, 4, 0x43},
      {1, 0xC3, 3, 0x43},
      {1, 0x30, 1, 0x10},
      {0, 0x1D, 2, 0x11},
      {1, 0x3E, 4, 0x3A},
      {0, 0x3E, 4, 0x3A},
      {1, 0xFF, 0, 0x00},
      {0, 0xFF, 0, 0x00},
      {0, 0xC0, 1, 0x40},  // through the half-rate point 4, see below
      {1, 0xFF, 8, 0x7F},
      {0, 0xC0, 3, 0x40},
      {0, 0xC0, 2, 0xC0},
  };
  for (const Selection& c : cases) {
    SCOPED_TRACE(testing::Message() << "rate " << c.rate << " candidates " << int{c.candidates}
                                    << " limit " << c.limit);
    DecisionNotes notes;
    EXPECT_EQ(calc_OACS(notes, c.candidates, c.limit, c.rate), c.expected);
    EXPECT_EQ(c.rate == 1 ? calc_OACS_FR(notes, c.candidates, c.limit)
                          : calc_OACS_HR(notes, c.candidates, c.limit),
              c.expected);
  }
}

TEST(OptimisedSelection, EmptyCandidatesGiveEmptyResult) {
  DecisionNotes notes;
  for (int rate = 0; rate <= 1; ++rate) {
    for (int limit = 0; limit <= 8; ++limit) EXPECT_EQ(calc_OACS(notes, 0, limit, rate), 0);
  }
  EXPECT_EQ(pointsOf(notes), "");
}

// For every candidate set and limit: only candidates, never over the limit,
// and the one point message that the rules allow.
TEST(OptimisedSelection, PropertiesOverEverySetAndLimit) {
  for (int rate = 0; rate <= 1; ++rate) {
    for (int set = 0; set < 256; ++set) {
      for (int limit = 0; limit <= 8; ++limit) {
        DecisionNotes notes;
        const ModeSet result = calc_OACS(notes, static_cast<ModeSet>(set), limit, rate);
        const std::string err = pointsOf(notes);
        SCOPED_TRACE(testing::Message() << "rate " << rate << " set " << set << " limit " << limit);
        EXPECT_EQ(result & ~set, 0);
        EXPECT_LE(nModes(result), limit);
        const bool pointFour = rate == 0 && limit == 1 && set == 0xC0;
        EXPECT_EQ(err, pointFour ? "ERROR: This point 4 must never be reached.\n" : "");
        // Sets that both sides can hold: an HR_AMR side holds neither 12.2 nor 10.2.
        if (rate == 0 && (set & 0xC0) == 0) {
          EXPECT_EQ(err, "");
        }
        if (nModes(static_cast<ModeSet>(set)) <= limit && (set & 0xC0) != 0xC0) {
          EXPECT_EQ(result, set);
        }
      }
    }
  }
}

// Quiet notes take the selections worked out when compiled: the same sets and
// points as the sequences followed step by step, inside the table's limits
// and beyond them.
TEST(OptimisedSelection, QuietNotesAgreeWithTheSequences) {
  for (int rate = 0; rate <= 1; ++rate) {
    for (int set = 0; set < 256; ++set) {
      for (int limit = -2; limit <= 10; ++limit) {
        SCOPED_TRACE(testing::Message() << "rate " << rate << " set " << set << " limit " << limit);
        DecisionNotes observed;
        QuietNotes quiet;
        const auto candidates = static_cast<ModeSet>(set);
        EXPECT_EQ(calc_OACS(quiet, candidates, limit, rate),
                  calc_OACS(observed, candidates, limit, rate));
        ASSERT_EQ(quiet.pointCount, observed.pointCount);
        for (std::size_t i = 0; i < quiet.pointCount; ++i)
          EXPECT_EQ(quiet.points[i], observed.points[i]);
      }
    }
  }
}

// Not reachable from input, but a negative limit must not loop for ever.
TEST(OptimisedSelection, NegativeLimitEnds) {
  DecisionNotes notes;
  EXPECT_EQ(calc_OACS_FR(notes, 0xFF, -1), 0x5D);
  const std::string point3 = "ERROR: This point 3 must never be reached.\n";
  EXPECT_EQ(pointsOf(notes), point3 + point3 + point3);
}

// The failure comes back as a value: the process goes on.
TEST(OptimisedSelection, InvalidRateKindIsAnInternalFailure) {
  DecisionNotes notes;
  EXPECT_EQ(calc_OACS(notes, 0xFF, 4, 2), 0);
  EXPECT_EQ(notes.failure, "ERROR: invalid codec type.\n");
  EXPECT_EQ(pointsOf(notes), "");
}

}  // namespace
}  // namespace tfo
