// SPDX-License-Identifier: Apache-2.0
// The verdict table: for each verdict its identifier, its kind and the
// pieces the console prints after "==> ".
#include "decide/verdicts.h"

#include <algorithm>
#include <array>
#include <string>

namespace tfo {

namespace {

// Each verdict's pieces are joined at compile time into one buffer, and a second buffer with one
// line per verdict is derived from the first. The numeric value of a verdict is its index in the
// table and in the offsets of both buffers, so the table must stay in the order of the
// enumeration. The text functions cut views out of the buffers, while identifiers and kinds are
// read from the table itself. A value outside the enumeration gets a neutral answer instead of a
// read past the end.
constexpr std::string_view immediateTfo = "Immediate TFO ";
constexpr std::string_view noModification = "- no Modification necessary\n";
constexpr std::string_view rateControlNote =
    "The case that Rate Control could exclude the higher mode is not considered!\n\n";
constexpr std::string_view notPossibleText = "TFO is not possible\n\n";
constexpr std::string_view bothAdapt =
    "Both sides can adapt, this is the most difficult decision\n";
constexpr std::string_view preferenceList =
    "Select one mode according to preference list: \n"
    " 6.7  7.4  5.9  5.15  4.75  7.95  10.2  12.2\n";

// Pieces that an entry leaves out are empty views and add nothing when joined. Entries such as
// umts_both_adapt_found already use all four places, so a fifth piece needs a larger array.
struct VerdictEntry {
  std::string_view id;
  VerdictKind kind;
  std::array<std::string_view, 4> text;  // the pieces, joined below
};

using enum VerdictKind;

// In the order of the enumeration.
constexpr VerdictEntry verdicts[verdictCount] = {
    {"wb_no_modification", immediate, {immediateTfo, noModification}},
    {"wb_modify_local",
     afterModification,
     {immediateTfo, "- then Modification of local Configuration\n"}},
    {"wb_modify_distant",
     afterModification,
     {immediateTfo, "- then Modification of distant Configuration\n"}},
    {"amr_same_acs", immediate, {"Immediate TFO on iACS; no further optimisation\n\n"}},
    {"amr_fr_hr_matching",
     immediate,
     {"Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n"}},
    {"amr_mismatch_resolution",
     mismatchFirst,
     {"First Codec Mismatch Resolution, then TFO might be possible.\n"}},
    {"amr_various_reasons", notPossible, {"TFO not possible for various reasons.\n"}},
    {"amr_immediate", immediate, {"Immediate TFO on iACS\n\n"}},
    {"amr_then_optimisation",
     afterModification,
     {"Immediate TFO on iACS, then Codec Mode Optimization to oACS.\n\n"}},
    {"amr_after_change", afterModification, {"TFO is possible after change to oACS.\n"}},
    {"umts_one_common_mode",
     immediate,
     {singleModeHeading, "Immediate TFO: Exactly one mode, common to both sides\n\n"}},
    {"umts_no_side_can_adapt",
     notPossible,
     {singleModeHeading,
      "TFO is not possible: No commmon valid Single-Mode Configuration, no side can adapt\n\n"}},
    {"umts_distant_has_modes",
     notPossible,
     {singleModeHeading,
      "TFO is not possible: Distant side has more than one mode and can not adapt\n",
      rateControlNote}},
    {"umts_local_adapts",
     afterModification,
     {singleModeHeading,
      "TFO is possible after Modification: Local side can adapt to Distant side\n\n"}},
    {"umts_local_finds_no_mode",
     notPossible,
     {singleModeHeading, "No common mode\nTFO is not possible\n\n"}},
    {"umts_local_has_modes",
     notPossible,
     {singleModeHeading,
      "TFO is not possible: Local side has more than one mode and can not adapt\n\n",
      rateControlNote}},
    {"umts_distant_adapts",
     afterModification,
     {singleModeHeading,
      "TFO is possible after Modification: Distant side can adapt to Local side\n\n"}},
    {"umts_distant_finds_no_mode",
     notPossible,
     {singleModeHeading, "TFO is not possible: No common mode\n\n"}},
    {"umts_both_adapt_found",
     afterModification,
     {singleModeHeading, bothAdapt, preferenceList, "TFO is possible after Modification\n\n"}},
    {"umts_both_adapt_none",
     notPossible,
     {singleModeHeading, bothAdapt, preferenceList, notPossibleText}},
    {"gsm_immediate", immediate, {"Immediate TFO\n\n"}},
    {"not_possible", notPossible, {notPossibleText}},
};

struct KindEntry {
  std::string_view id, words;
  char symbol;
};
// Indexed by the numeric value of VerdictKind, so the rows must keep the order of that
// enumeration. A missing row would still compile and give empty words and a zero symbol.
constexpr KindEntry kinds[verdictKindCount] = {
    {"immediate", "Immediate TFO", 'I'},
    {"modification", "TFO after optimisation or modification", 'O'},
    {"mismatch", "Codec mismatch resolution first", 'C'},
    {"not_possible", "TFO not possible", 'N'},
};

// A constant at namespace scope, because entryOf returns a reference that must outlive the call.
constexpr VerdictEntry unknownVerdict = {{}, notPossible, {}};

// Each verdict's pieces joined, worked out at compile time: the console
// writes a verdict with one copy.
struct JoinedVerdicts {
  // Room for all the verdicts together. Outgrowing it stops the build, since a write past the end
  // is not allowed in a constant expression.
  std::array<char, 8192> text{};
  // One offset more than there are verdicts: verdict v ends where v + 1 starts, so no lengths are
  // stored. The first text has 14 + 28 characters, which makes start[0] 0 and start[1] 42.
  std::array<std::size_t, verdictCount + 1> start{};
};
constexpr JoinedVerdicts joinVerdicts() {
  JoinedVerdicts joined;
  std::size_t size = 0;
  for (std::size_t v = 0; v < std::size(verdicts); ++v) {
    joined.start[v] = size;
    // By reference: GCC 12 refuses to copy the empty views here.
    for (const std::string_view& part : verdicts[v].text) {
      for (const char c : part) joined.text[size++] = c;
    }
  }
  // Closes the last verdict, whose end is read from this extra offset.
  joined.start[std::size(verdicts)] = size;
  return joined;
}
constexpr JoinedVerdicts joinedVerdicts = joinVerdicts();

// The cast to unsigned turns a negative value into a large one, so a single comparison catches
// values on both sides of the table.
const VerdictEntry& entryOf(Verdict verdict) {
  const auto index = static_cast<unsigned>(verdict);
  return index < std::size(verdicts) ? verdicts[index] : unknownVerdict;
}

// Each verdict on one line, worked out at compile time: its lines trimmed of
// blanks and joined by " / ", the single-mode heading left out.
constexpr JoinedVerdicts joinVerdictLines() {
  // Works from the joined text rather than the pieces, because a line may be spread over several
  // pieces, as "Immediate TFO " and its ending are. joinedVerdicts must therefore be defined
  // above.
  JoinedVerdicts joined;
  std::size_t size = 0;
  for (std::size_t v = 0; v < std::size(verdicts); ++v) {
    joined.start[v] = size;
    const std::size_t begin = size;
    std::string_view rest(joinedVerdicts.text.data() + joinedVerdicts.start[v],
                          joinedVerdicts.start[v + 1] - joinedVerdicts.start[v]);
    // The heading has to go before the split, or its own lines would become the first parts of the
    // result.
    if (rest.starts_with(singleModeHeading)) rest.remove_prefix(singleModeHeading.size());
    while (!rest.empty()) {
      // Without a further newline find gives npos, and substr then takes all that is left.
      std::string_view line = rest.substr(0, rest.find('\n'));
      // The extra 1 drops the newline. The minimum covers a last line without one, where removing
      // more than is left would be undefined.
      rest.remove_prefix(std::min(rest.size(), line.size() + 1));
      // A line of blanks only gives npos here, which the minimum turns into the whole length,
      // leaving the line empty.
      line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
      // For an empty line npos + 1 wraps to 0, so the line stays empty.
      line = line.substr(0, line.find_last_not_of(' ') + 1);
      // Texts that end in two newlines yield an empty line, which must not bring a separator with
      // it.
      if (line.empty()) continue;
      // True once this verdict has written something, so the separator stands only between lines:
      // umts_local_finds_no_mode becomes "No common mode / TFO is not possible".
      if (size != begin) {
        for (const char c : std::string_view(" / ")) joined.text[size++] = c;
      }
      for (const char c : line) joined.text[size++] = c;
    }
  }
  joined.start[std::size(verdicts)] = size;
  return joined;
}
constexpr JoinedVerdicts joinedVerdictLines = joinVerdictLines();

}  // namespace

// The view points into a constant that lasts as long as the program, so callers may keep it. The
// range check also keeps index + 1 within the offsets.
std::string_view verdictText(Verdict verdict) {
  const auto index = static_cast<unsigned>(verdict);
  if (index >= static_cast<unsigned>(verdictCount)) return {};
  const std::size_t start = joinedVerdicts.start[index];
  return {joinedVerdicts.text.data() + start, joinedVerdicts.start[index + 1] - start};
}

std::string_view verdictLineText(Verdict verdict) {
  const auto index = static_cast<unsigned>(verdict);
  if (index >= static_cast<unsigned>(verdictCount)) return {};
  const std::size_t start = joinedVerdictLines.start[index];
  return {joinedVerdictLines.text.data() + start, joinedVerdictLines.start[index + 1] - start};
}

std::string verdictLine(Verdict verdict) { return std::string(verdictLineText(verdict)); }

std::string_view verdictId(Verdict verdict) { return entryOf(verdict).id; }

// A value outside the enumeration counts as notPossible, so it can never pass for a success.
VerdictKind verdictKind(Verdict verdict) { return entryOf(verdict).kind; }

std::string_view verdictKindId(VerdictKind kind) {
  const auto index = static_cast<unsigned>(kind);
  return index < std::size(kinds) ? kinds[index].id : std::string_view();
}

// '?' is the symbol of no kind in the table, so an unknown kind stays recognisable in the output.
char verdictKindSymbol(VerdictKind kind) {
  const auto index = static_cast<unsigned>(kind);
  return index < std::size(kinds) ? kinds[index].symbol : '?';
}

std::string_view verdictKindWords(VerdictKind kind) {
  const auto index = static_cast<unsigned>(kind);
  return index < std::size(kinds) ? kinds[index].words : std::string_view();
}

}  // namespace tfo
