// SPDX-License-Identifier: Apache-2.0
// What other programs call: the version, one line read, one pair decided
// with the record checked first (so that nothing a caller passes can print
// or end), the rules of a side's input, and a network's report (its
// inventory and traffic read, analysed, its bad lines said, printed).
#include <iterator>
#include <string>

#include "decide/network_search.h"
#include "decide/tfo_decision.h"
#include "decide/trace.h"
#include "decide/verdicts.h"
#include "print/network_report.h"
#include "print/notes.h"
#include "print/records.h"
#include "print/table.h"
#include "read/explicit_config.h"
#include "read/inventory.h"
#include "read/keywords.h"
#include "read/presets.h"
#include "read/reader.h"
#include "read/refusals.h"
#include "read/sides.h"
#include "tfo/network.h"
#include "tfo/tfo.h"

namespace tfo {

namespace {

#define TFO_STRING(x) #x
// TFO_STRING is called through this macro so that its arguments are expanded first; used directly
// on TFO_VERSION_MAJOR, the # would give that name instead of its number. Numbers 1, 2 and 3
// become "1" "." "2" "." "3", which the compiler joins into one literal.
#define TFO_VERSION_TEXT(major, minor, patch) \
  TFO_STRING(major) "." TFO_STRING(minor) "." TFO_STRING(patch)
constexpr std::string_view versionText =
    TFO_VERSION_TEXT(TFO_VERSION_MAJOR, TFO_VERSION_MINOR, TFO_VERSION_PATCH);

// The words of a record's fault, by the refusal of the check that found it
// (local, then distant); the checks are those of an explicit input side.
struct RecordFault {
  // Held in its local form only; sideError turns it to the side asked about with onSide before
  // comparing.
  Refusal check;
  // Indexed by the value of Side, so local has to stay 0 and distant 1.
  std::string_view words[2];
};
constexpr RecordFault recordFaults[] = {
    {Refusal::localAcsLength, {"local ACS is empty", "distant ACS is empty"}},
    {Refusal::localScsLength, {"local SCS is empty", "distant SCS is empty"}},
    {Refusal::localMacsOver4,
     {"local MACS is more than 4, the most its type allows",
      "distant MACS is more than 4, the most its type allows"}},
    {Refusal::localMacsRange,
     {"local MACS is not between 1 and 8", "distant MACS is not between 1 and 8"}},
    {Refusal::localOmValue, {"local OM is not 0 or 1", "distant OM is not 0 or 1"}},
    {Refusal::localAcsNotWithinScs,
     {"local ACS is not within the local SCS", "distant ACS is not within the distant SCS"}},
    {Refusal::localAcsOverMacs,
     {"local ACS holds more modes than the local MACS",
      "distant ACS holds more modes than the distant MACS"}},
    {Refusal::localHrTopModes,
     {"local sets hold modes that its codec type does not have",
      "distant sets hold modes that its codec type does not have"}},
};
constexpr std::string_view unknownTypes[2] = {"local codec type is not one of the twelve",
                                              "distant codec type is not one of the twelve"};

// Returns empty words when the side has no fault. The type is checked first, so sideFault is only
// asked about a type that belongs to a family.
std::string_view sideError(const TfoConfig& c, Side which) {
  const CodecType type = side(c, which).type;
  const int s = static_cast<int>(which);
  if (familyOf(type) == Family::none) return unknownTypes[s];
  const Refusal fault = sideFault(type, configOf(c, which), which);
  for (const RecordFault& entry : recordFaults) {
    if (onSide(entry.check, which) == fault) return entry.words[s];
  }
  // Also reached when sideFault returns a refusal that recordFaults lacks: a new refusal there
  // needs an entry in the table, or decidePair would take the record as good and go on to decide
  // it.
  return {};
}

// The first fault of the record, local side first; empty when there is none.
std::string_view recordError(const TfoConfig& c) {
  const std::string_view local = sideError(c, Side::local);
  return local.empty() ? sideError(c, Side::distant) : local;
}

// A line's kind and a trace step's kind: their identifiers and words, in
// the order of the enumerations.
struct LineKindNames {
  std::string_view id, words;
};
constexpr LineKindNames lineKindNames[lineKindCount] = {
    {"comment", "Comment or blank"}, {"exit", "Exit command"}, {"help", "Help command"},
    {refusedKindId, "Refused"},      {"accepted", "Pair"},
};
// An initialiser left out here still compiles and leaves an empty identifier at the end, so a new
// trace kind needs its entry at the matching place.
constexpr std::string_view traceKindIds[traceKindCount] = {
    "pair_class",    "sets",         "cut",  "removal", "way",     "sequence",
    "sequence_step", "sequence_end", "rule", "test",    "verdict",
};

constexpr LineKindNames lineKindNamesOf(LineKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  // A value outside the enumeration gives empty names instead of a read past the table; a negative
  // one would turn into a huge index and fail the same test.
  return index < std::size(lineKindNames) ? lineKindNames[index] : LineKindNames{};
}

}  // namespace

std::string_view version() { return versionText; }

std::string_view lineKindId(LineKind kind) { return lineKindNamesOf(kind).id; }
std::string_view lineKindWords(LineKind kind) { return lineKindNamesOf(kind).words; }

std::string_view traceKindId(TraceKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < std::size(traceKindIds) ? traceKindIds[index] : std::string_view();
}

void appendJsonString(std::string* out, std::string_view text) { putJsonString(out, text); }

void appendRecordText(std::string* out, std::string_view text) { putValidText(out, text); }

std::optional<CodecType> codecTypeNamed(std::string_view keyword) {
  CodecType type;
  // The type is read only after the lookup has succeeded, as nothing sets it before.
  if (!lookupKeyword(keyword, Column::a, &type)) return std::nullopt;
  return type;
}

SideRules sideRules(CodecType type) {
  CodecType explicitType;
  // Whether explicit sets are allowed is found by looking up the type's own keyword in the other
  // column; only the yes or no counts, and the type written to explicitType is dropped.
  return {preferredNumbers(type), lookupKeyword(codecKeyword(type), Column::b, &explicitType),
          largestMacs(type), allowedModes(type)};
}

LineOutcome readLine(std::string_view line) {
  LineOutcome outcome{};
  // A new context for each call, so a line is read on its own; the console instead keeps one
  // context from line to line.
  LineContext context;
  const ScannedLine read = recogniseLine(line, &context, &outcome.pair);
  outcome.kind = read.kind;
  outcome.refusal = read.refusal;
  outcome.message = refusalMessage(read.refusal);
  outcome.ignored = ignoredText(read, line);
  // The label is taken out of the ignored words, so those have to be set first.
  outcome.label = labelOf(outcome.ignored);
  // Forms are filled in for a pair and the refused word for a refusal; for the other kinds both
  // keep the values that outcome started with.
  if (read.kind == LineKind::accepted) {
    outcome.forms = sideForms(read);
  } else if (read.kind == LineKind::refused) {
    outcome.refusedWord = refusedWord(read);
  }
  return outcome;
}

std::string refusalNote(std::string_view line) {
  TfoConfig pair{};
  LineContext context;
  const ScannedLine read = recogniseLine(line, &context, &pair);
  if (read.kind != LineKind::refused) return {};
  NoteText note;
  refusalNote(read, pair, &note);
  // Copied, because note ends with this call.
  return std::string(note.view());
}

std::string_view Decision::printedVerdict() const {
  // Empty when decidePair stopped with an error, as the verdict is set only after both of its
  // error returns.
  return verdict.has_value() ? verdictText(*verdict) : std::string_view();
}

Decision decidePair(const TfoConfig& pair, DecisionTrace* trace) {
  Decision decision{};
  decision.result = pair;
  decision.error = recordError(pair);
  // On this return the result is the caller's record unchanged, with no verdict and no table.
  if (!decision.error.empty()) return decision;
  // A caller may pass a record that was decided before; its old output sets must not show up in
  // the new result.
  decision.result.oACS = decision.result.cSCS = decision.result.iACS = 0;
  std::string_view failure;
  // The callback passes the verdict through as the result of decideNoted and notes the failure on
  // the way. Only a view of the failure is kept, so its text has to outlive the callback.
  const Verdict verdict =
      decideNoted(&decision.result, trace, nullptr, [&failure](Verdict v, const DecisionEnd& end) {
        failure = end.failure;
        return v;
      });
  if (!failure.empty()) {  // no record that passes the check gets here
    // The test above for an empty failure also keeps size() - 1 from wrapping round.
    decision.error = failure.substr(0, failure.size() - 1);  // without its line end
    return decision;
  }
  decision.verdict = verdict;
  // formatTable gets a bare pointer and no size, so the room for the largest table is checked
  // here, at compile time.
  static_assert(largestTable <= std::tuple_size_v<decltype(decision.table_)>);
  decision.tableSize_ = formatTable(&decision.result, decision.table_.data());
  return decision;
}

NetworkReport networkReport(std::string_view inventory, std::string_view inventoryName,
                            std::string_view traffic, std::string_view trafficName,
                            const NetworkOptions& options) {
  NetworkReport report;
  const Inventory read = readInventory(inventory);
  appendFaultMessages(&report.messages, inventoryName, false, read.faults);
  Faults trafficFaults;
  std::vector<TrafficEntry> calls;
  // A name or a text is enough: a named but empty traffic file counts as traffic with no calls,
  // and the analysis gets an empty list instead of a null pointer.
  const bool withTraffic = !trafficName.empty() || !traffic.empty();
  if (withTraffic) {
    calls = readTraffic(traffic, read, &trafficFaults);
    appendFaultMessages(&report.messages, trafficName, true, trafficFaults);
  }
  // Bad lines only set this flag and add messages; the analysis below still runs on the entries
  // that were read.
  report.faulty = !read.faults.empty() || !trafficFaults.empty();
  analyseNetwork(read.entries, withTraffic ? &calls : nullptr, options, &report);
  return report;
}

void networkPairRecords(const NetworkReport& report, std::string_view inventoryName,
                        NetworkPairSink* sink) {
  eachPairRecord(report, inventoryName, [sink](const RunRecord& record, const NetworkPair& pair) {
    sink->take(record, pair);
  });
}

std::string networkText(const NetworkReport& report, RecordFormat format,
                        std::string_view inventoryName) {
  // The drain does nothing here, so the whole report gathers in memory and comes back as one
  // string; writeNetworkText hands it on in pieces instead.
  return writtenText(
      [&](Output& output) { writeNetworkReport(output, report, format, inventoryName, [] {}); });
}

void writeNetworkText(const NetworkReport& report, RecordFormat format,
                      std::string_view inventoryName,
                      void (*write)(void* context, std::string_view piece), void* context,
                      unsigned jobs) {
  // Declared before output, which writes into it, so that it is destroyed after it.
  std::string text;
  Output output;
  output.toMemory(&text, &text);
  const auto drain = [&] {
    // Flushed first, so that text holds all that was written so far. An empty piece is not passed
    // on, and a piece is valid only during the call of write, since text is cleared right after.
    output.flush();
    if (!text.empty()) write(context, text);
    text.clear();
  };
  writeNetworkReport(output, report, format, inventoryName, drain, jobs);
  // Hands on what was written since the report's last drain.
  drain();
}

}  // namespace tfo
