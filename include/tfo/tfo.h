// SPDX-License-Identifier: Apache-2.0
// The TFO decision as a library: codec types and mode sets with their names,
// the record of a pair and a side of it, reading one line of the console's
// input, deciding a pair with its verdict, computed sets, result table and
// trace, suggested changes and the preferred matrix. The console run on text
// in memory, the records' field names (RecordField) and the record itself
// (RunRecord) are in tfo/console.h, which this header includes. Needs C++17;
// nothing here prints or ends the program, and nothing here keeps state
// between calls: any call may run on many threads at once.
#pragma once

// C++17 or later, or this one error and nothing else: a missing include
// ends the compilation at once, where #error would let the rest of the
// header add errors of its own.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 201703L
#include "tfo.h needs C++17 or later: compile with -std=c++17"
#else

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The version of this library: a new major version breaks the interface.
#define TFO_VERSION_MAJOR 3
#define TFO_VERSION_MINOR 0
#define TFO_VERSION_PATCH 0

namespace tfo {

// The version of the library the program runs with, "3.0.0"; compare it
// with the TFO_VERSION_ macros it was built with.
[[nodiscard]] std::string_view version();

// ---- Codec types and mode sets ----------------------------------------------

// The twelve codec types. Values are internal: input uses keywords, output
// uses the names of codecKeyword().
enum CodecType : std::int32_t {
  HR_AMR = 0,
  FR_AMR = 1,
  UMTS_AMR = 2,
  UMTS_AMR_2 = 3,
  OHR_AMR = 4,
  FR_AMR_WB = 5,
  OHR_AMR_WB = 6,
  OFR_AMR_WB = 7,
  UMTS_AMR_WB = 8,
  GSM_EFR = 9,
  GSM_FR = 10,
  GSM_HR = 11,
};
inline constexpr int codecTypeCount = 12;  // the values 0 to 11

// The twelve codec types, in the order of their values.
inline constexpr std::array<CodecType, codecTypeCount> codecTypes = {
    HR_AMR,     FR_AMR,     UMTS_AMR,    UMTS_AMR_2, OHR_AMR, FR_AMR_WB,
    OHR_AMR_WB, OFR_AMR_WB, UMTS_AMR_WB, GSM_EFR,    GSM_FR,  GSM_HR,
};

// The three families of codec types; none for a value outside them.
enum class Family : std::uint8_t { none, amr, amrWb, gsm };

// The family of a codec type; Family::none for a value outside the twelve.
// The one place that knows which family each type belongs to.
constexpr Family familyOf(CodecType type) {
  constexpr Family families[codecTypeCount] = {
      Family::amr,   Family::amr,   Family::amr,   Family::amr, Family::amr, Family::amrWb,
      Family::amrWb, Family::amrWb, Family::amrWb, Family::gsm, Family::gsm, Family::gsm,
  };
  const auto index = static_cast<std::uint32_t>(type);
  return index < static_cast<std::uint32_t>(codecTypeCount) ? families[index] : Family::none;
}

// The keyword of a codec type as the help text and the table print it
// ("FR_AMR-WB"); an empty view for a value outside the twelve. The view
// points to a constant of the library.
[[nodiscard]] std::string_view codecKeyword(CodecType type);

// The codec type of a keyword as a side given by a preferred number may
// spell it (the type's own keyword or another spelling the console takes,
// whole and with case); none for any other word.
[[nodiscard]] std::optional<CodecType> codecTypeNamed(std::string_view keyword);

// One bit per codec mode, a higher bit for a higher rate: AMR uses bit 7
// (12.2) down to bit 0 (4.75), AMR-WB bit 4 (23.85) down to bit 0 (6.60).
using ModeSet = std::uint8_t;

inline constexpr ModeSet mode12_2 = 0x80;
inline constexpr ModeSet mode10_2 = 0x40;
inline constexpr ModeSet mode7_95 = 0x20;
inline constexpr ModeSet mode7_40 = 0x10;
inline constexpr ModeSet mode6_70 = 0x08;
inline constexpr ModeSet mode5_90 = 0x04;
inline constexpr ModeSet mode5_15 = 0x02;
inline constexpr ModeSet mode4_75 = 0x01;
inline constexpr ModeSet wbModes6_60to12_65 = 0x07;  // the three lowest AMR-WB modes
inline constexpr ModeSet wbAllModes = 0x1F;

// How many modes a set holds room for: 5 for an AMR-WB type's sets, else 8.
constexpr int setModeCount(bool wideband) { return wideband ? 5 : 8; }
// A mode's name by its bit, 0 the lowest: "4.75" to "12.2", or for AMR-WB
// "6.60" to "23.85"; an empty view for a bit outside the set. The view points
// to a constant of the library.
[[nodiscard]] std::string_view modeNameOf(int bit, bool wideband);
// A set in the input's notation, highest mode first, a character a mode:
// "x--x-x-x" (AMR) or "x-x-x" (AMR-WB).
[[nodiscard]] std::string setNotation(ModeSet set, bool wideband);

// One pair of configurations, local (l_) and distant (d_), and the sets the
// decision computes for it: ACS and SCS are mode sets, MACS the largest
// number of modes the ACS may hold (1 to 8), OM 1 when the side may be
// modified and 0 when not. GSM sides carry no sets.
struct TfoConfig {
  CodecType l_Type;
  ModeSet l_ACS;
  ModeSet l_SCS;
  std::int32_t l_MACS;
  std::int32_t l_OM;
  CodecType d_Type;
  ModeSet d_ACS;
  ModeSet d_SCS;
  std::int32_t d_MACS;
  std::int32_t d_OM;
  ModeSet oACS;  // the optimised ACS
  ModeSet cSCS;  // the common SCS
  ModeSet iACS;  // the immediate ACS
  std::int32_t cMACS;
};

// The two sides of a pair.
enum class Side : std::uint8_t { local, distant };

// One side of a pair, as values: its codec type and configuration fields.
struct PairSide {
  CodecType type;
  ModeSet acs;
  ModeSet scs;
  std::int32_t macs;
  std::int32_t om;
};

// The side of the pair; the one way to read a side's fields by side.
[[nodiscard]] constexpr PairSide side(const TfoConfig& pair, Side which) {
  if (which == Side::local) return {pair.l_Type, pair.l_ACS, pair.l_SCS, pair.l_MACS, pair.l_OM};
  return {pair.d_Type, pair.d_ACS, pair.d_SCS, pair.d_MACS, pair.d_OM};
}

// Sets the side of the pair to the values, the other side as it was.
constexpr void setSide(TfoConfig* pair, Side which, const PairSide& values) {
  if (which == Side::local) {
    pair->l_Type = values.type, pair->l_ACS = values.acs, pair->l_SCS = values.scs;
    pair->l_MACS = values.macs, pair->l_OM = values.om;
  } else {
    pair->d_Type = values.type, pair->d_ACS = values.acs, pair->d_SCS = values.scs;
    pair->d_MACS = values.macs, pair->d_OM = values.om;
  }
}

// The preferred configuration numbers 0 to 15 that a codec type accepts,
// in order.
struct PreferredNumbers {
  std::array<std::int8_t, 16> numbers;
  int count = 0;
};

// What an input line may give a side of a codec type.
struct SideRules {
  PreferredNumbers preferred;
  bool explicitAllowed;  // whether a line may give the side by explicit sets
  int largestMacs;       // the largest MACS of an explicit side: 4 or 8
  ModeSet modes;         // the modes an explicit side may hold
};
[[nodiscard]] SideRules sideRules(CodecType type);

// ---- Reading a line -----------------------------------------------------------

// What one input line is.
enum class LineKind : std::uint8_t { comment, exit, help, refused, accepted };
inline constexpr int lineKindCount = static_cast<int>(LineKind::accepted) + 1;

// The stable identifier of a line's kind, as the Python module and the page
// name it: "comment" (a blank line too), "exit", "help", "refused" (the
// records' kind of a refused line, refusedKindId) or "accepted".
[[nodiscard]] std::string_view lineKindId(LineKind kind);
// The kind in words, as a legend shows it: "Comment or blank", "Exit
// command", "Help command", "Refused" or "Pair".
[[nodiscard]] std::string_view lineKindWords(LineKind kind);
// The views of lineKindId and lineKindWords point to constants of the
// library; a value outside the enumeration gives an empty view.

// Why a line is refused: one for each message the console can give. Their
// identifiers (refusalId) are stable, for scripts.
enum class Refusal : std::uint8_t {
  none,                        // the line is not refused
  notSupported,                // "not_supported": the line fits none of the formats
  unknownLocalType,            // "unknown_local_type"
  unknownDistantType,          // "unknown_distant_type"
  localTypeNotAllowed,         // "local_type_not_allowed": no explicit sets for the type
  distantTypeNotAllowed,       // "distant_type_not_allowed"
  localPreferredNotAllowed,    // "local_preferred_not_allowed": a number the type refuses
  distantPreferredNotAllowed,  // "distant_preferred_not_allowed"
  localAcsLength,              // "local_acs_length": the ACS is not eight characters
  distantAcsLength,            // "distant_acs_length"
  localScsLength,              // "local_scs_length"
  distantScsLength,            // "distant_scs_length"
  localMacsOver4,              // "local_macs_over_4": FR_AMR, HR_AMR and OHR_AMR
  distantMacsOver4,            // "distant_macs_over_4"
  localMacsRange,              // "local_macs_range": not 1 to 8
  distantMacsRange,            // "distant_macs_range"
  localOmValue,                // "local_om_value": not y or n
  distantOmValue,              // "distant_om_value"
  localAcsNotWithinScs,        // "local_acs_not_within_scs"
  distantAcsNotWithinScs,      // "distant_acs_not_within_scs"
  localAcsOverMacs,            // "local_acs_over_macs": more modes than MACS
  distantAcsOverMacs,          // "distant_acs_over_macs"
  localHrTopModes,             // "local_hr_top_modes": 12.2 or 10.2 in an HR_AMR side
  distantHrTopModes,           // "distant_hr_top_modes"
  recordFault,                 // "record_fault": an input record that gives no pair
};
inline constexpr int refusalCount = 25;  // the values, none included

// The stable identifier of a refusal ("local_acs_not_within_scs"); empty for
// none and for a value outside the enumeration.
[[nodiscard]] std::string_view refusalId(Refusal refusal);
// The console's message for it, without its two bells and its line end
// ("ERROR: l_ACS not in l_SCS"); empty for none.
[[nodiscard]] std::string_view refusalMessage(Refusal refusal);

// How a side of a pair line is given: by a preferred configuration number
// of its type, or by explicit sets (ACS, SCS, MACS and OM written out).
struct SideForm {
  bool preferred = false;
  std::int32_t number = 0;  // the preferred configuration number, when preferred
};

// A line as records give it: without its line end, the LF at its end and
// a CR before it, or a CR that ends it where input ends.
constexpr std::string_view withoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

struct LineOutcome {
  LineKind kind;
  // For a refused line, why: Refusal::none for every other kind.
  Refusal refusal;
  // For a refused line, refusalMessage(refusal); empty otherwise.
  std::string_view message;
  // For an accepted line, the pair it describes; the computed sets are empty.
  TfoConfig pair;
  // For an accepted line, how its sides are given, local then distant.
  std::array<SideForm, 2> forms;
  // For an accepted line, and a refused one whose format was read, the words
  // after the items of its format that the console ignores (a label that
  // starts with '#' among them), in the line; else empty.
  std::string_view ignored;
  // The label among them, as a record gives it: the words after a '#' that
  // starts them, without the blanks after it; else empty.
  std::string_view label;
  // For a refused line whose refusal is about one of its words (a keyword, a
  // number, a set, a MACS, an OM), that word, in the line; else empty.
  std::string_view refusedWord;
};

// Reads one line as the console reads the first line after its prompt: "e",
// "h", a comment, or a pair in one of the three formats. Any bytes are
// allowed; as in the console, only the first 254 are read and a NUL byte
// ends what the line says.
[[nodiscard]] LineOutcome readLine(std::string_view line);
// The note the console writes under a refused line's message, without its
// "note: " and line end ("FR_AMR takes the numbers 0-15"); empty for a line
// that is not refused and for a refusal that has none.
[[nodiscard]] std::string refusalNote(std::string_view line);

// ---- Verdicts ----------------------------------------------------------------

// Every verdict the decision can reach; verdictText() gives its words.
enum class Verdict : std::uint8_t {
  wbNoModification,
  wbModifyLocal,
  wbModifyDistant,
  amrSameAcs,
  amrFrHrMatching,
  amrMismatchResolution,
  amrVariousReasons,
  amrImmediate,
  amrThenOptimisation,
  amrAfterChange,
  umtsOneCommonMode,
  umtsNoSideCanAdapt,
  umtsDistantHasModes,
  umtsLocalAdapts,
  umtsLocalFindsNoMode,
  umtsLocalHasModes,
  umtsDistantAdapts,
  umtsDistantFindsNoMode,
  umtsBothAdaptFound,
  umtsBothAdaptNone,
  gsmImmediate,
  notPossible,
};
inline constexpr int verdictCount = 22;

// What a verdict means for the call, in four kinds.
enum class VerdictKind : std::uint8_t {
  immediate,          // TFO can start at once
  afterModification,  // TFO after optimisation or modification of a configuration
  mismatchFirst,      // codec mismatch resolution first, then TFO might be possible
  notPossible,        // TFO is not possible
};
inline constexpr int verdictKindCount = 4;

[[nodiscard]] VerdictKind verdictKind(Verdict verdict);
// A stable identifier of the verdict, such as "amr_same_acs", for scripts.
[[nodiscard]] std::string_view verdictId(Verdict verdict);
// A stable identifier of the kind: "immediate", "modification", "mismatch"
// or "not_possible".
[[nodiscard]] std::string_view verdictKindId(VerdictKind kind);
// The kind a record gives a refused line, beside the four verdict kinds' ids,
// as --summary and --fail-on name it.
inline constexpr std::string_view refusedKindId = "refused";
// The kind in words, as a legend shows it: "Immediate TFO" and so on.
[[nodiscard]] std::string_view verdictKindWords(VerdictKind kind);
// The kind as one letter, for a grid: 'I' immediate, 'O' after optimisation
// or modification, 'C' codec mismatch resolution first, 'N' not possible;
// '?' for a value outside the enumeration.
[[nodiscard]] char verdictKindSymbol(VerdictKind kind);
// The verdict as the console prints it after "==> ", line ends included.
[[nodiscard]] std::string_view verdictText(Verdict verdict);
// The views of verdictId, verdictKindId, verdictKindWords and verdictText
// point to constants of the library; a value outside the enumeration gives
// an empty view.
// The verdict on one line: its lines trimmed of blanks and joined by " / ",
// the single-mode heading of the UMTS verdicts left out; an empty text for a
// value outside the enumeration.
[[nodiscard]] std::string verdictLine(Verdict verdict);

// ---- The trace of a decision ----------------------------------------------------

// What a step of a trace records.
enum class TraceKind : std::uint8_t {
  pairClass,     // the class of the pair and why
  sets,          // a set computed along the way
  cut,           // a candidate cut from the top until it passes its tests
  removal,       // one mode cut off, with the test it failed
  way,           // how oACS is chosen
  sequence,      // a selection sequence starts
  sequenceStep,  // a step of it that moved or removed a mode
  sequenceEnd,   // the test that ended it, or its point message
  rule,          // the low-mode or high-mode rule, with the values compared
  test,          // one test of the verdict chain
  verdict,       // the verdict that matched
};
inline constexpr int traceKindCount = static_cast<int>(TraceKind::verdict) + 1;

// The stable identifier of a step's kind, in the records' style:
// "pair_class", "sets", "cut", "removal", "way", "sequence",
// "sequence_step", "sequence_end", "rule", "test" or "verdict"; an empty view
// for a value outside the enumeration. The view points to a constant of the
// library.
[[nodiscard]] std::string_view traceKindId(TraceKind kind);

// One step of a trace.
struct TraceStep {
  TraceKind kind;
  int depth;         // 0 a heading, 1 a step under it, 2 a step under that
  std::string text;  // the step in words, modes by their names
  ModeSet set;       // the set that the step made or judged
  bool held;         // for tests and rules: whether it held
};

// How a decision reached its verdict, step by step.
struct DecisionTrace {
  std::vector<TraceStep> steps;
  // A line for each step, indented by two blanks for each level of depth
  // (and indent levels more), as tfo-explain prints it.
  std::string text(int indent = 0) const;
};

// ---- Deciding a pair -------------------------------------------------------------

// The outcome of decidePair.
class Decision {
 public:
  // Empty when the pair was decided. For a record that no input line can
  // give, a message naming the side and the field ("local OM is not 0 or
  // 1"), pointing to a constant of the library; there is then no verdict.
  std::string_view error;
  std::optional<Verdict> verdict;  // the verdict, when the pair was decided
  TfoConfig result;                // the pair with its computed sets iACS, oACS and cSCS

  [[nodiscard]] bool decided() const { return verdict.has_value(); }
  // The verdict as the console prints it after "==> " (the table follows
  // it); empty when the pair was not decided.
  [[nodiscard]] std::string_view printedVerdict() const;
  // The result table as the console prints it: empty for the pairs that have
  // none and when the pair was not decided. A view into this Decision.
  [[nodiscard]] std::string_view tableText() const { return {table_.data(), tableSize_}; }

 private:
  friend Decision decidePair(const TfoConfig& pair, DecisionTrace* trace);
  std::array<char, 512> table_{};
  std::size_t tableSize_ = 0;
};

// Decides a pair as the console does, whatever the computed sets held. Each
// side must be as an input line can give it: a type of the twelve and, for
// AMR and AMR-WB types, an ACS that is not empty and lies within the SCS, a
// MACS of 1 to 8 (at most 4 for FR_AMR, HR_AMR and OHR_AMR) that the ACS
// does not exceed, OM 0 or 1, and only modes of the type (no 12.2 or 10.2
// for HR_AMR, AMR-WB modes only for AMR-WB); otherwise the Decision carries
// an error and no verdict. With a trace, the steps of the decision are
// appended to it.
[[nodiscard]] Decision decidePair(const TfoConfig& pair, DecisionTrace* trace = nullptr);

// ---- Suggested changes -------------------------------------------------------------

// The sides a search may change.
enum class SearchSides : std::uint8_t { local, distant, both };

// One changed pair that gets a better verdict than the pair as given.
struct Suggestion {
  TfoConfig pair;                 // the changed pair; its computed sets are empty
  std::array<SideForm, 2> forms;  // how the line gives its sides, local then distant
  Verdict verdict;                // the verdict the changed pair gets
  int changes;                    // modes added to or removed from an ACS, OM flips and preferred
                                  // numbers changed, over both sides
  int sidesChanged;               // 1 or 2
  std::string line;               // the console line that gives the changed pair
  // What changed, in words: preferred numbers, then ACSs, then OMs, each
  // local before distant ("distant ACS: remove 12.2; local OM: n to y").
  std::string changed;
};

// The outcome of suggestChanges.
struct Suggestions {
  // Empty when the pair was searched; otherwise why not, as Decision::error
  // says it, or because the forms do not fit the pair (a preferred number
  // that does not give its side, an explicit AMR-WB side, an explicit local
  // side beside an AMR-WB distant side: no line gives such a pair).
  std::string_view error;
  std::optional<Verdict> verdict;  // the pair's own verdict, when it was decided
  // The best changed pairs, best first, at most the limit: by verdict kind
  // (immediate TFO, then after optimisation or modification, then codec
  // mismatch resolution first), then by the fewest changes, then by fewer
  // sides changed, then by the modes removed (a lower highest mode removed
  // first, both sides together), then by the modes added (a higher highest
  // mode added first), then local side before distant side in the order of
  // the search: the side as given, its preferred numbers upwards, then its
  // explicit ACSs from the highest set down, each with OM as given first.
  std::vector<Suggestion> suggestions;
  std::size_t searched = 0;  // changed pairs decided
  std::size_t better = 0;    // of them, those with a better verdict kind than the pair's
  std::string pairClass;     // the class of the pair in words, with the reason
  // Why there is nothing to suggest, in words, as tfo --suggest says it;
  // empty when there are suggestions or the pair was not searched.
  std::string note;
};

// Searches the configurations an operator can set while the equipment stays:
// for each AMR side to be changed, every ACS within its SCS that holds at
// least one and at most MACS modes, with OM yes or no, the SCS and MACS kept;
// for a side given by a preferred number, also every other number its type
// accepts (one change each, whatever it changes). A changed pair is
// suggested when its verdict kind is better than the pair's own; a pair with
// immediate TFO gets none. Up to some 500 configurations of one side, and
// their product for both sides (a few hundred thousand, searched in tens of
// milliseconds).
// The largest limit of suggestions or of a network's changes that tfo --limit
// takes (from 1; the programs on the library refuse more, as it does).
inline constexpr std::size_t largestLimit = 1000000;

[[nodiscard]] Suggestions suggestChanges(const TfoConfig& pair,
                                         const std::array<SideForm, 2>& forms, SearchSides sides,
                                         std::size_t limit = 5);

// ---- The preferred matrix -----------------------------------------------------------

// For two codec types, the preferred configuration numbers each accepts and
// the verdict of every pair of them.
struct PreferredMatrix {
  PreferredNumbers local, distant;  // the rows and the columns
  // [i][j]: the verdict of local.numbers[i] with distant.numbers[j].
  std::array<std::array<Verdict, 16>, 16> verdicts;
};
[[nodiscard]] PreferredMatrix preferredMatrix(CodecType local, CodecType distant);

}  // namespace tfo

// The console in memory, which programs that include this header alone have
// always had with it.
#include "tfo/console.h"

#endif  // C++17
