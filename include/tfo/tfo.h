// SPDX-License-Identifier: Apache-2.0
// The TFO decision as a library: codec types and mode sets, the record of a
// pair, reading one line of the console's input, deciding a pair with its
// verdict, computed sets, result table and trace, and the whole console run
// on text in memory. Needs C++17; nothing here prints or ends the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tfo {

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
std::string_view codecKeyword(CodecType type);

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

// ---- Reading a line -----------------------------------------------------------

// What one input line is.
enum class LineKind : std::uint8_t { comment, exit, help, refused, accepted };

// How a side of a pair line is given: by a preferred configuration number
// of its type, or by explicit sets (ACS, SCS, MACS and OM written out).
struct SideForm {
  bool preferred = false;
  std::int32_t number = 0;  // the preferred configuration number, when preferred
};

struct LineOutcome {
  LineKind kind;
  // For a refused line, the one message that the console writes on standard
  // error for it, bells and line end included; empty otherwise. It points to
  // a constant of the library.
  std::string_view message;
  // For an accepted line, the pair it describes; the computed sets are empty.
  TfoConfig pair;
  // For an accepted line, how its sides are given, local then distant.
  std::array<SideForm, 2> forms;
};

// Reads one line as the console reads the first line after its prompt: "e",
// "h", a comment, or a pair in one of the three formats. Any bytes are
// allowed; as in the console, only the first 254 are read and a NUL byte
// ends what the line says.
LineOutcome readLine(std::string_view line);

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

VerdictKind verdictKind(Verdict verdict);
// A stable identifier of the verdict, such as "amr_same_acs", for scripts.
std::string_view verdictId(Verdict verdict);
// A stable identifier of the kind: "immediate", "modification", "mismatch"
// or "not_possible".
std::string_view verdictKindId(VerdictKind kind);
// The kind in words, as a legend shows it: "Immediate TFO" and so on.
std::string_view verdictKindWords(VerdictKind kind);
// The kind as one letter, for a grid: 'I' immediate, 'O' after optimisation
// or modification, 'C' codec mismatch resolution first, 'N' not possible;
// '?' for a value outside the enumeration.
char verdictKindSymbol(VerdictKind kind);
// The verdict as the console prints it after "==> ": up to four constant
// pieces, in order; the unused ones are empty.
using VerdictText = std::array<std::string_view, 4>;
const VerdictText& verdictText(Verdict verdict);
// The views of all four functions above point to constants of the library;
// a value outside the enumeration gives empty views.
// The verdict on one line: its lines trimmed of blanks and joined by " / ",
// the single-mode heading of the UMTS verdicts left out.
std::string verdictLine(Verdict verdict);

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

// The result table of a pair as the console prints it, in a fixed buffer.
struct TableText {
  std::array<char, 512> data;
  std::size_t size = 0;
  std::string_view view() const { return {data.data(), size}; }
};

// The outcome of decidePair.
struct Decision {
  // Empty when the pair was decided. For a record that no input line can
  // produce, a message naming the side and the field ("local OM is not 0 or
  // 1"), pointing to a constant of the library; the other fields are then
  // those of a pair that was not decided: Verdict::notPossible, the record
  // as given, no table.
  std::string_view error;
  Verdict verdict;
  TfoConfig result;  // the pair with its computed sets iACS, oACS and cSCS
  TableText table;   // empty for the pairs that have no table
  bool decided() const { return error.empty(); }
  // The verdict as the console prints it after "==> " (the table follows it).
  std::string printedVerdict() const;
  std::string_view tableText() const { return table.view(); }  // a view into this Decision
};

// Decides a pair as the console does, whatever the computed sets held. Each
// side must be as an input line can give it: a type of the twelve and, for
// AMR and AMR-WB types, OM 0 or 1, MACS 1 to 8 and an ACS that is not empty
// and lies within the SCS, which for AMR-WB holds AMR-WB modes only;
// otherwise the Decision carries an error. With a
// trace, the steps of the decision are appended to it.
Decision decidePair(const TfoConfig& pair, DecisionTrace* trace = nullptr);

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
  Verdict verdict;  // the pair's own verdict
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
Suggestions suggestChanges(const TfoConfig& pair, const std::array<SideForm, 2>& forms,
                           SearchSides sides, std::size_t limit = 5);

// ---- The console in memory ---------------------------------------------------------

// Runs the whole console on the input text, as the tfo program runs it on its
// standard input, and appends what it writes to standard output and to
// standard error to the two strings. With explain, each accepted pair is
// followed by how its verdict came about, as tfo-explain prints it. Returns
// the exit status the program would end with. Not to be run from two threads
// at once.
int runConsoleOnText(std::string_view input, std::string* out, std::string* err,
                     bool explain = false);

}  // namespace tfo
