// SPDX-License-Identifier: Apache-2.0
// The numbering of the items a line can reach, and sets of them: numbered
// from the decision's own enumerations, so that the list cannot shrink to
// what some script reaches; a decision records the numbers it reaches, not
// words. Low in its layer: the trace and the coverage both count in it.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "read/reader.h"
#include "tfo/tfo.h"

namespace tfo {

// How oACS is chosen, by which sides may be modified.
enum class Way : std::uint8_t {
  neitherLowerPart,   // neither side: the common modes are a lower part of both ACSs
  neitherCut,         // neither side: the common modes cut until they are
  localAdaptsFits,    // the local side alone: what it supports of the distant ACS fits
  localAdaptsCut,     // ... or is cut until it does
  distantAdaptsFits,  // the distant side alone
  distantAdaptsCut,
  bothFullRate,  // both sides: the full-rate selection sequences
  bothHalfRate,  // both sides: the half-rate ones
};

// The tests of the verdict chains, in their chains' order.
enum class Check : std::uint8_t {
  wbHighModes,
  wbNeither,
  wbLocalOnly,
  wbDistantOnly,
  wbBothTakeOver,
  amrSameAcs,
  amrFrHrMatching,
  amrNotAcceptable,
  amrSameSets,
  amrLowerPart,
  umtsSameSingleMode,
  umtsNeither,
  umtsLocalOnly,
  umtsDistantSingle,
  umtsLocalSupports,
  umtsDistantOnly,
  umtsLocalSingle,
  umtsDistantSupports,
};

// The ends of the internal consistency checks of the selection.
enum class Failure : std::uint8_t { oacsCase2, invalidRate };

inline constexpr int checkCount = static_cast<int>(Check::umtsDistantSupports) + 1;
inline constexpr int pairClassCount = 6;
inline constexpr int wayCount = 8;
inline constexpr int sequenceKinds = 3;  // limit-1, limit-2, general

// Where each group's numbers start.
namespace items {
inline constexpr int verdicts = 0;
inline constexpr int refusals = verdicts + verdictCount;  // Refusal 1 on
inline constexpr int classes = refusals + refusalCount - 1;
inline constexpr int ways = classes + pairClassCount;
inline constexpr int sequences = ways + wayCount;                   // rate, kind
inline constexpr int sequenceEnds = sequences + 2 * sequenceKinds;  // rate, kind, complete|point
inline constexpr int finalSteps = sequenceEnds + 2 * sequenceKinds * 2;  // rate
inline constexpr int rules = finalSteps + 2;  // low: rate, held; then high: held
inline constexpr int tests = rules + 6;       // check, held
inline constexpr int failures = tests + 2 * checkCount;
inline constexpr int lineForms = failures + 2;  // format, side, type
inline constexpr int count = lineForms + 3 * 2 * codecTypeCount;
}  // namespace items

// A set of items, a bit each.
struct ItemSet {
  std::array<std::uint64_t, (items::count + 63) / 64> words{};

  void add(int item) { words[item >> 6] |= std::uint64_t{1} << (item & 63); }
  bool has(int item) const { return (words[item >> 6] >> (item & 63) & 1) != 0; }
  int size() const;
  void addAll(const ItemSet& other) {
    for (std::size_t w = 0; w < words.size(); ++w) words[w] |= other.words[w];
  }
  ItemSet without(const ItemSet& other) const {
    ItemSet rest;
    for (std::size_t w = 0; w < words.size(); ++w) rest.words[w] = words[w] & ~other.words[w];
    return rest;
  }
  // Calls f with each item of the set, in order.
  template <class F>
  void forEach(F f) const {
    for (std::size_t w = 0; w < words.size(); ++w) {
      for (std::uint64_t left = words[w]; left != 0; left &= left - 1)
        f(static_cast<int>(w * 64) + std::countr_zero(left));
    }
  }
};

// The numbers of the items; rate is 1 for full rate and 0 for half rate, as
// rateKind gives it.
constexpr int verdictItem(Verdict verdict) { return items::verdicts + static_cast<int>(verdict); }
constexpr int refusalItem(Refusal refusal) {
  return items::refusals + static_cast<int>(refusal) - 1;
}
constexpr int classItem(int pairClass) { return items::classes + pairClass; }
constexpr int wayItem(Way way) { return items::ways + static_cast<int>(way); }
constexpr int sequenceItem(int rate, int kind) {
  return items::sequences + (1 - rate) * sequenceKinds + kind;
}
constexpr int sequenceEndItem(int rate, int kind, bool complete) {
  return items::sequenceEnds + ((1 - rate) * sequenceKinds + kind) * 2 + (complete ? 0 : 1);
}
constexpr int finalStepItem(int rate) { return items::finalSteps + (1 - rate); }
constexpr int lowRuleItem(int rate, bool held) {
  return items::rules + (1 - rate) * 2 + (held ? 0 : 1);
}
constexpr int highRuleItem(bool held) { return items::rules + 4 + (held ? 0 : 1); }
constexpr int testItem(int check, bool held) { return items::tests + check * 2 + (held ? 0 : 1); }
constexpr int failureItem(Failure failure) { return items::failures + static_cast<int>(failure); }
// format is one that a line gives.
constexpr int lineFormItem(PairFormat format, Side side, CodecType type) {
  return items::lineForms +
         (lineFormatIndex(format) * 2 + static_cast<int>(side)) * codecTypeCount + type;
}

// Adds the items of an accepted pair's line: its format with each side's type.
// A record's pair that no line gives reaches the side forms it has: an
// explicit local side (as ten items give it) and a distant one by its number.
inline void addLineFormItems(PairFormat format, const TfoConfig& pair, ItemSet* items) {
  const bool setsThenNumber = format == PairFormat::setsThenNumber;
  items->add(
      lineFormItem(setsThenNumber ? PairFormat::tenItems : format, Side::local, pair.l_Type));
  items->add(
      lineFormItem(setsThenNumber ? PairFormat::fourItems : format, Side::distant, pair.d_Type));
}

}  // namespace tfo
