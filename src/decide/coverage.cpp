// SPDX-License-Identifier: Apache-2.0
// The names of the items a line can reach, and why some cannot be reached.
#include "decide/coverage.h"

#include <bit>

#include "decide/trace_words.h"
#include "read/keywords.h"
#include "read/presets.h"
#include "read/reader.h"

namespace tfo {

namespace {

// Each table is indexed by an item's place in its group, so its order must follow the numbering in
// items.h; a swapped entry would still compile and mislabel items.
constexpr std::string_view classNames[pairClassCount] = {"fixed_wb", "adaptive_wb", "amr",
                                                         "umts_amr", "equal_gsm",   "other"};
constexpr std::string_view wayNames[wayCount] = {
    "neither_lower_part",  "neither_cut",        "local_adapts_fits", "local_adapts_cut",
    "distant_adapts_fits", "distant_adapts_cut", "both_full_rate",    "both_half_rate"};
// Full rate comes first because the items are numbered by 1 - rate, while rate itself is 1 for
// full rate.
constexpr std::string_view rateNames[2] = {"full_rate", "half_rate"};  // by 1 - rate
constexpr std::string_view sequenceNames[sequenceKinds] = {"limit_1", "limit_2", "general"};
constexpr std::string_view sideNames[2] = {"local", "distant"};
// Must stay in the order of lineFormatIndex, which lineFormItem multiplies into the number that is
// divided back here.
constexpr PairFormat lineFormats[3] = {PairFormat::fourItems, PairFormat::sevenItems,
                                       PairFormat::tenItems};
constexpr std::string_view failureNames[2] = {"calc_oacs_case2", "invalid_codec_type"};

// The verdict chain of each test, in the order of Check.
constexpr std::string_view chainOf(int check) {
  // Compares against the first check of the next chain, so a check added to Check must stand among
  // those of its own chain: places 0 to 4 give wb, 5 to 9 amr, 10 on umts.
  return check < static_cast<int>(Check::amrSameAcs)           ? "wb"
         : check < static_cast<int>(Check::umtsSameSingleMode) ? "amr"
                                                               : "umts";
}

struct Group {
  int first;
  std::string_view name;
};
// Ascending by first, which groupOf relies on. The final steps share the name of the sequence ends
// but keep their own entry, since their places are decoded differently.
constexpr Group groups[] = {
    {items::verdicts, "verdict"},
    {items::refusals, "refusal"},
    {items::classes, "class"},
    {items::ways, "way"},
    {items::sequences, "sequence"},
    {items::sequenceEnds, "sequence_end"},
    {items::finalSteps, "sequence_end"},
    {items::rules, "rule"},
    {items::tests, "test"},
    {items::failures, "failure"},
    {items::lineForms, "line"},
};

// The group the item is in, and its place in it.
const Group& groupOf(int item, int* index) {
  // Searches from the last group down to the first whose start is not above the item. It stops at
  // the latest at the verdicts, which start at 0, so the item must not be negative.
  std::size_t g = std::size(groups) - 1;
  while (item < groups[g].first) --g;
  *index = item - groups[g].first;
  return groups[g];
}

std::string joined(std::string_view group, std::initializer_list<std::string_view> parts) {
  std::string name(group);
  // A colon follows the group and a slash stands between later parts, as in
  // "rule:low/full_rate/held".
  char separator = ':';
  for (std::string_view part : parts) {
    name += separator;
    name += part;
    separator = '/';
  }
  return name;
}

// Whether a line of the format can give the side of the type, as the reader
// reads the format's sides: the type in the side's column and, for a
// preferred side, with preferred configurations.
bool lineFormReachable(const SideItems& items, CodecType type) {
  CodecType found;
  // The lookup is wanted for its success alone; the type it finds is not used.
  return lookupKeyword(codecKeyword(type), items.column, &found) &&
         (!items.preferred || preferredNumbers(type).count > 0);
}

}  // namespace

int ItemSet::size() const {
  int count = 0;
  for (std::uint64_t word : words) count += std::popcount(word);
  return count;
}

std::string_view itemGroup(int item) {
  int index;
  return groupOf(item, &index).name;
}

std::string itemName(int item) {
  int i;
  const Group& group = groupOf(item, &i);
  // Each case undoes the arithmetic of the matching function in items.h, such as sequenceItem or
  // testItem, so the two must change together.
  switch (group.first) {
    case items::verdicts: return joined(group.name, {verdictId(static_cast<Verdict>(i))});
    // Refusal 0 has no item, hence the + 1.
    case items::refusals: return joined(group.name, {refusalId(static_cast<Refusal>(i + 1))});
    case items::classes: return joined(group.name, {classNames[i]});
    case items::ways: return joined(group.name, {wayNames[i]});
    case items::sequences:
      return joined(group.name, {rateNames[i / sequenceKinds], sequenceNames[i % sequenceKinds]});
    case items::sequenceEnds: {
      // Even places are completions and odd ones points: place 9 is sequence 4, giving
      // "sequence_end:half_rate/limit_2/point_5".
      const int sequence = i / 2;
      const std::string point = "point_" + std::to_string(sequence + 1);
      return joined(group.name,
                    {rateNames[sequence / sequenceKinds], sequenceNames[sequence % sequenceKinds],
                     i % 2 == 0 ? std::string_view("complete") : point});
    }
    case items::finalSteps: return joined(group.name, {rateNames[i], "final_step"});
    case items::rules:
      // The first four places are the low rule by rate and outcome, so place 3 is low, half rate,
      // failed; the last two are the high rule, which has no rate.
      if (i < 4)
        return joined(group.name, {"low", rateNames[i / 2], i % 2 == 0 ? "held" : "failed"});
      return joined(group.name, {"high", i % 2 == 0 ? "held" : "failed"});
    case items::tests: {
      const std::string test =
          std::string(chainOf(i / 2)) + "." + std::string(checkLabel(static_cast<Check>(i / 2)));
      return joined(group.name, {test, i % 2 == 0 ? "held" : "failed"});
    }
    case items::failures: return joined(group.name, {failureNames[i]});
    default: {
      // With 12 codec types, place 37 gives 37 / 24 = 1, the seven-item format; 37 / 12 % 2 = 1,
      // the distant side; and 37 % 12 = 1, the second type.
      const PairFormat format = lineFormats[i / (2 * codecTypeCount)];
      const std::string number = std::to_string(itemCount(format));
      return joined(group.name, {number, sideNames[i / codecTypeCount % 2],
                                 codecKeyword(static_cast<CodecType>(i % codecTypeCount))});
    }
  }
}

std::string unreachableReason(int item) {
  int i;
  const Group& group = groupOf(item, &i);
  switch (group.first) {
    case items::refusals:
      if (static_cast<Refusal>(i + 1) == Refusal::recordFault)
        return "only an input record gives it (--input-format), never a line";
      return {};
    case items::sequenceEnds:
      // Odd places are the points inside a sequence; the even ones, its completion, can be
      // reached.
      if (i % 2 == 1) {
        return "the sequence always completes: its steps select modes until the limit is "
               "reached or the candidates fit, for every candidate set a line can give";
      }
      return {};
    case items::failures:
      // determine_OACS calls it with exactly one flag nonzero, so its failure would take a flag
      // other than 0 or 1.
      return i == 0 ? "calc_OACS_case2 runs only when exactly one side may be modified"
                    : "every pair of codec types has rate kind 0 or 1";
    case items::lineForms: {
      const PairFormat format = lineFormats[i / (2 * codecTypeCount)];
      const Side side = static_cast<Side>(i / codecTypeCount % 2);
      const CodecType type = static_cast<CodecType>(i % codecTypeCount);
      // The same format and side that itemName decodes, here used to find which column the type
      // would be read from.
      const SideItems& sideItems = formatSides(format)[static_cast<int>(side)];
      if (lineFormReachable(sideItems, type)) return {};
      return std::string(codecKeyword(type)) +
             (sideItems.preferred ? " has no preferred configurations" : " takes no explicit sets");
    }
    // The remaining groups, final steps included, count as reachable.
    default: return {};
  }
}

}  // namespace tfo
