// The TFO decision tool: codec types, mode sets, the configuration record
// and every function that crosses the source files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tfo {

// ---- Codec catalogue ------------------------------------------------------

// Values are internal: input uses keywords, output uses codecName().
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
inline constexpr int codecTypeCount = 12;

enum class Family : std::uint8_t { none, amr, amrWb, gsm };

// The one place that knows which family each codec type belongs to.
constexpr Family familyOf(CodecType type) {
  constexpr std::array<Family, codecTypeCount> families = {
      Family::amr,   Family::amr,   Family::amr,   Family::amr, Family::amr, Family::amrWb,
      Family::amrWb, Family::amrWb, Family::amrWb, Family::gsm, Family::gsm, Family::gsm,
  };
  auto index = static_cast<std::uint32_t>(type);
  return index < families.size() ? families[index] : Family::none;
}

// One bit per codec mode, a higher bit for a higher rate.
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

// One pair of configurations and the sets the decision computes for it.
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
  ModeSet oACS;
  ModeSet cSCS;
  ModeSet iACS;
  std::int32_t cMACS;
};

enum class Side : std::uint8_t { local, distant };

// The four configuration fields of one side.
struct SideConfig {
  ModeSet acs;
  ModeSet scs;
  std::int32_t macs;
  std::int32_t om;
};

// Rate kind of a pair: 0 (half rate) when a side is HR_AMR, else 1 (full rate).
constexpr int rateKind(CodecType local, CodecType distant) {
  return local == HR_AMR || distant == HR_AMR ? 0 : 1;
}

// ---- Naming (tfo_decision.cpp) ---------------------------------------------

std::string_view codecName(CodecType type);
std::string_view modeName(unsigned mode);
std::string_view WBmodeName(unsigned mode);

// ---- Output (tfo_main.cpp) -------------------------------------------------

// Standard output, buffered.
void writeOut(std::string_view text);
// One message on standard error, kept in order with standard output.
void writeErr(std::string_view text);
// An internal consistency failure: the message, then the process ends.
[[noreturn]] void failInternally(std::string_view message);
inline constexpr int internalFailureStatus = 70;
inline constexpr int outputFailureStatus = 74;

// ---- Console (tfo_main.cpp) ------------------------------------------------

int helptext();
int getInputData(TfoConfig* config, int* echoInput);
int printData(TfoConfig* config);
// The result table of a pair, as printData writes it.
struct TableText {
  std::array<char, 512> data;
  std::size_t size = 0;
  std::string_view view() const { return {data.data(), size}; }
};
// Fills the table for the pairs that have one; false for the others.
bool formatTable(const TfoConfig* config, TableText* table);
// The whole run on the process's standard streams; returns the exit status.
// With explain, what is printed for each accepted pair is followed by how
// its verdict came about (the tfo-explain program).
int runConsole(bool explain = false);
// The whole run on text in memory, for tests and fuzzing.
int runConsoleOnText(std::string_view input, std::string* out, std::string* err,
                     bool explain = false);

// While it lives, the console reads the given text and writes to the two
// strings instead of the standard streams.
struct Console;
class MemoryConsole {
 public:
  MemoryConsole(std::string_view input, std::string* out, std::string* err);
  ~MemoryConsole();
  MemoryConsole(const MemoryConsole&) = delete;
  MemoryConsole& operator=(const MemoryConsole&) = delete;

 private:
  std::unique_ptr<Console> console_;
  Console* previous_;
};

// ---- Input (tfo_main.cpp) --------------------------------------------------

// What one read line turned out to be.
enum class LineKind : std::uint8_t { comment, exit, help, refused, accepted };
struct RecognisedLine {
  LineKind kind;
  std::string_view message;  // the refusal, for LineKind::refused
};
// The state a call of getInputData carries from line to line: whether the
// latest line that had a token was a comment.
struct LineContext {
  bool afterComment = false;
};
// Decides what a line is, fills the record for an accepted pair; prints nothing.
// The line is one read of the console: at most 254 characters, and what
// follows a NUL byte in it is not read.
RecognisedLine recogniseLine(std::string_view line, LineContext* context, TfoConfig* config);

// Formatted scanning of the three line formats.
enum class ItemKind : std::uint8_t { text, number, character };
struct ScanItem {
  std::string_view text;  // what the item was read from
  std::int32_t number;    // for number items, saturated to 32 bits
};
// Returns the number of items assigned, -1 when input ends before the first.
// Like recogniseLine, it reads at most 254 characters, and stops at a NUL.
int scanItems(std::string_view line, const ItemKind* pattern, int patternLength, ScanItem* items);

// The number of items of the first line format that fits (4, 7 or 10), with
// its items; 0 when none fits.
int lineFormat(std::string_view line, ScanItem* items);

ModeSet s2cs(std::string_view text);
// Pure forms: the refusal message, or an empty view when the side is accepted.
std::string_view preferredConfigRefusal(TfoConfig* config, Side side, std::int32_t number);
std::string_view explicitConfigRefusal(TfoConfig* config, Side side, std::string_view acsText,
                                       std::string_view scsText, std::int32_t macs, char om);
int setPreferredConfig(TfoConfig* config, Side side, std::int32_t number);
int setExplicitConfig(TfoConfig* config, Side side, std::string_view acsText,
                      std::string_view scsText, std::int32_t macs, char om);

// ---- Decision (tfo_decision.cpp) -------------------------------------------

enum class PairClass : std::uint8_t { fixedWb, adaptiveWb, amr, umtsAmr, equalGsm, other };
PairClass pairClass(CodecType local, CodecType distant);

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
// A verdict is printed as up to four constant pieces, in order.
using VerdictText = std::array<std::string_view, 4>;
const VerdictText& verdictText(Verdict verdict);

// Decides the pair and fills iACS, oACS, cSCS and cMACS; prints nothing.
Verdict decideTfo(TfoConfig* config);
int tfo_decision_main(TfoConfig* config);

int determine_IACS(TfoConfig* config);
int determine_OACS(TfoConfig* config);
int calc_OACS_case1(TfoConfig* config);
int calc_OACS_case2(TfoConfig* config);
int contiguous_subset(ModeSet candidate, ModeSet reference);
ModeSet contiguous_subset_selection(ModeSet candidate, int localFlag, int distantFlag,
                                    ModeSet localSet, ModeSet distantSet, int limit);
int acceptable(TfoConfig* config, ModeSet candidate);
int FR_HR_matching(TfoConfig* config);

// ---- For other front ends (tfo_main.cpp) ----------------------------------
struct DecisionTrace;
// What the console prints, as values; nothing is printed.

// One input line, read as the console reads the first line after a prompt:
// its kind and, for an accepted line, the pair; for a refused line, the
// message that the console writes on standard error.
struct LineOutcome {
  LineKind kind;
  std::string_view message;
  TfoConfig pair;
};
LineOutcome readLine(std::string_view line);

// The decision on an accepted pair, as the console prints it after "==> ".
struct Decision {
  Verdict verdict;
  TfoConfig result;  // the pair with its computed sets iACS, oACS and cSCS
  TableText table;   // empty for the pairs that have no table
  std::string printedVerdict() const;
  std::string_view tableText() const { return table.view(); }
};
// With a trace, the steps of the decision are recorded in it too.
Decision decidePair(const TfoConfig& pair, DecisionTrace* trace = nullptr);

// ---- Decision trace (trace.cpp) -------------------------------------------
// How a decision reached its verdict, step by step, recorded by the decision
// code itself while a TraceScope is alive; without one nothing is recorded.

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

struct TraceStep {
  TraceKind kind;
  int depth;         // 0 a heading, 1 a step under it, 2 a step under that
  std::string text;  // the step in words, modes by their names
  ModeSet set;       // the set that the step made or judged
  bool held;         // for tests and rules: whether it held
};

struct DecisionTrace {
  std::vector<TraceStep> steps;
  // A line for each step, indented by two blanks for each level of depth.
  std::string text(int indent = 0) const;
};

// Decisions made while it lives are recorded in the trace.
class TraceScope {
 public:
  explicit TraceScope(DecisionTrace* trace);
  ~TraceScope();
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

 private:
  DecisionTrace* previous_;
};

// For the decision code: whether a trace is being recorded, and recording.
extern constinit thread_local DecisionTrace* activeTrace;
inline bool tracing() { return activeTrace != nullptr; }
void traceStep(TraceKind kind, int depth, std::string text, ModeSet set = 0, bool held = false);
// Words for the trace: a set as "{12.2, 7.40}", one mode by its name ("none"
// for no mode), a codec type by its keyword.
std::string modeList(ModeSet set, bool wideband = false);
std::string modeOf(ModeSet mode, bool wideband = false);
std::string typeName(CodecType type);

// ---- Mode sets and their selection (oacs.cpp) ------------------------------

int nModes(ModeSet set);
ModeSet findHighest(ModeSet set);
ModeSet findLowest(ModeSet set);
void selectMode(std::int32_t mode, ModeSet* candidates, ModeSet* selection);
void notInclude(std::int32_t mode, ModeSet* candidates);
void selectHighest(ModeSet* candidates, ModeSet* selection);
void selectLowest(ModeSet* candidates, ModeSet* selection);
int ready(ModeSet candidates, ModeSet selection, std::int32_t limit);

int lowModeRule(ModeSet localAcs, ModeSet distantAcs, ModeSet candidate, int rateKind);
int highModeRule(ModeSet localAcs, ModeSet distantAcs, ModeSet candidate);

ModeSet calc_OACS(ModeSet candidates, std::int32_t limit, std::int32_t rateKind);
ModeSet calc_OACS_FR(ModeSet candidates, std::int32_t limit);
ModeSet calc_OACS_HR(ModeSet candidates, std::int32_t limit);

}  // namespace tfo
