// SPDX-License-Identifier: Apache-2.0
// A network at once: the named configurations of a network's controllers
// and gateways (an inventory), every ordered pair of its distinct
// configurations decided, the share of pairs and of calls of each kind, and
// the changes of one name (or of the names sharing a configuration) that
// give TFO to the most calls. Needs C++17, as tfo/tfo.h; it includes tfo/console.h.
// Nothing here prints, and any call may run on many threads at once.
#pragma once

#include "tfo/console.h"

#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) >= 201703L

namespace tfo {

// A number of calls to a millionth: its exact figure rounded once (half
// away from zero), so that figures made in any order agree.
struct Calls {
  std::int64_t millionths = 0;
  [[nodiscard]] double value() const { return static_cast<double>(millionths) / 1e6; }
};
inline bool operator==(Calls a, Calls b) { return a.millionths == b.millionths; }

// One distinct configuration of the network, with the names that hold it.
struct NetworkConfiguration {
  PairSide side;                   // its codec type and sets
  SideForm form;                   // given by a preferred number, or explicitly
  std::string items;               // as an inventory line gives it: "FR_AMR 12"
  std::vector<std::string> names;  // in the inventory's order
  // The calls of its names: their calls= without traffic; with it, the
  // traffic of its names as local and as distant (a name's with itself once).
  Calls calls;
};

// One ordered pair of distinct configurations, as the report gives it.
struct NetworkPair {
  std::size_t local, distant;  // the configurations, by their place in the report
  Verdict verdict;
  // The console line that gives the pair; empty where none does (an
  // explicit local side beside an AMR-WB distant side): the pair is then
  // decided from its values.
  std::string line;
  Calls calls;     // the calls between their names, local to distant
  long namePairs;  // the ordered pairs of names it stands for
};

// A change of one name's configuration, or of all the names that hold one
// configuration as the inventory gives it, to another its side may take.
struct NetworkChange {
  // The name, or the names in words: "the 2 names of FR_AMR 12".
  std::string name;
  std::vector<std::string> names;  // the names it changes, in the inventory's order
  std::string from;                // their configuration in the inventory, as a line gives it
  std::string to;                  // and after: "FR_AMR 10"
  PairSide side;                   // what it becomes
  SideForm form;
  std::string changed;  // in words: "preferred configuration: 12 to 10", "ACS: add 12.2"
  int changes;          // modes added or removed, OM flips, preferred numbers changed
  // What it gains, each the calls that get it less those that lose it: TFO
  // (immediate or after modification), immediate TFO, and leaving "TFO not
  // possible" for "codec mismatch resolution first". Changes rank by these
  // in this order.
  Calls tfoGained, immediateGained, mismatchGained;
  // Ordered pairs of names that carry calls and get a better kind, less
  // those that get a worse one: the last tie-break but one.
  std::int64_t callingPairsGained;
  // A console line of what it becomes against the configuration of the
  // network whose pair with it carries the most calls that gain (as local,
  // else as distant): where to see the change at work.
  std::string pairLine;
  // After this change (and those before it, in the greedy sequence): the
  // network's calls of each kind, and with TFO.
  std::array<Calls, verdictKindCount> callsAfter{};
  Calls tfoAfter;
};

// A name of the network and what it loses: the calls of its pairs of names
// (as local and as distant, its pair with itself once), by kind, and its
// best change alone.
struct NetworkName {
  std::string name;
  std::string items;  // its configuration, as an inventory line gives it
  Calls calls;
  std::array<Calls, verdictKindCount> callsOfKind{};
  Calls lost;            // its calls without TFO: those of kind mismatch or not possible
  bool hasChange;        // it has a change that gains (change is it)
  NetworkChange change;  // without the network's calls after it
};

// The fields of a network's records beside those of a line's record (a
// pair's record holds its line's), as they name them and in their order:
// a pair's own; a change's (a name's best change too); the summary's (the
// network's calls by kind after a change, and a name's own by kind, under
// the same names); and a name's.
inline constexpr std::string_view networkPairFields[] = {"local_names", "distant_names", "calls"};
inline constexpr std::string_view networkChangeFields[] = {"rank",
                                                           "name",
                                                           "names",
                                                           "from",
                                                           "to",
                                                           "change",
                                                           "changes",
                                                           "tfo_calls_gained",
                                                           "immediate_calls_gained",
                                                           "mismatch_calls_gained",
                                                           "calling_pairs_gained",
                                                           "pair_line"};
// A change's fields, by their place in networkChangeFields.
enum class NetworkChangeField : std::uint8_t {
  rank,
  name,
  names,
  from,
  to,
  change,
  changes,
  tfoGained,
  immediateGained,
  mismatchGained,
  callingPairsGained,
  pairLine
};
static_assert(std::size(networkChangeFields) ==
              static_cast<std::size_t>(NetworkChangeField::pairLine) + 1);
// The record name of a change's field.
constexpr std::string_view networkChangeFieldName(NetworkChangeField field) {
  return networkChangeFields[static_cast<std::size_t>(field)];
}
inline constexpr std::string_view networkSummaryFields[] = {
    "configurations",     "distinct",           "pairs",
    "pairs_immediate",    "pairs_modification", "pairs_mismatch",
    "pairs_not_possible", "calls_immediate",    "calls_modification",
    "calls_mismatch",     "calls_not_possible", "tfo_calls"};
// The summary's fields, by their place in networkSummaryFields: its counts,
// the pairs of each verdict kind, the calls of each (both runs in the order
// of VerdictKind), then the calls with TFO.
enum class NetworkSummaryField : std::uint8_t {
  configurations,
  distinct,
  pairs,
  pairsOfKind,  // the first of verdictKindCount
  callsOfKind = pairsOfKind + verdictKindCount,
  tfoCalls = callsOfKind + verdictKindCount
};
static_assert(std::size(networkSummaryFields) ==
              static_cast<std::size_t>(NetworkSummaryField::tfoCalls) + 1);
// The record name of a summary's field; for pairsOfKind and callsOfKind,
// that of the verdict kind `kind` (0 for VerdictKind::immediate, ...).
constexpr std::string_view networkSummaryFieldName(NetworkSummaryField field,
                                                   std::size_t kind = 0) {
  return networkSummaryFields[static_cast<std::size_t>(field) + kind];
}
inline constexpr std::string_view networkNameFields[] = {"lost_calls"};

// What networkReport is asked.
struct NetworkOptions {
  std::size_t limit = 5;  // the best single changes, and the greedy sequence's length
  unsigned jobs = 1;      // threads for the change search
  // Called now and then during the change search with its share done (0 to
  // 1), when given; for a progress display.
  void (*progress)(void* context, double done) = nullptr;
  void* context = nullptr;
};

// The report of a network.
struct NetworkReport {
  // Each bad line of the inventory or the traffic, as batch runs say it:
  // "FILE:LINE: message", then a note line where there is one, each with
  // its line end. The rest is read and reported.
  std::string messages;
  bool faulty = false;                               // a line was bad
  std::size_t named = 0;                             // the named configurations read
  std::vector<NetworkConfiguration> configurations;  // distinct, in the report's order
  // The verdict of every ordered pair, local by local, then distant: a
  // byte a pair, so that a large network's report is held in little memory
  // (pair() gives the rest of a pair).
  std::vector<Verdict> verdicts;
  // With traffic, the calls of each pair that has any, by its place
  // (local x configurations + distant), in that order; without traffic a
  // pair's calls are its configurations' calls multiplied, over all calls.
  bool withTraffic = false;
  std::vector<std::pair<std::size_t, Calls>> trafficCalls;
  Calls calls;  // all calls
  std::array<long, verdictKindCount> pairsOfKind{};
  std::array<Calls, verdictKindCount> callsOfKind{};
  Calls tfoCalls;                     // the calls with TFO: immediate or after modification
  std::vector<NetworkChange> best;    // the best single changes, best first
  std::vector<NetworkChange> greedy;  // each chosen after those before it are made
  // Every name, those that lose the most calls first (then in the
  // inventory's order).
  std::vector<NetworkName> names;
  std::size_t limit = 0;  // the changes and names the text shows, as asked

  // One ordered pair of the configurations, by their places in the report.
  [[nodiscard]] NetworkPair pair(std::size_t local, std::size_t distant) const;
};

// Reads an inventory and, when traffic is not empty, a traffic file, and
// reports on the network they describe. The names are those the messages
// give the files.
//
// An inventory has a named configuration a line: NAME TYPE NUMBER or NAME
// TYPE ACS SCS MACS OM (a side as the console's lines give it), then
// calls=N, the calls it carries (1 without: a decimal number of at most
// 15 significant digits and six decimals); any other word is a bad line,
// and so is a file whose lines end in CR alone; lines starting with ';'
// and blank lines are passed over. Or CSV with a header row naming the columns
// name, type, number, acs, scs, macs, om and calls (number, or acs to om,
// may be left empty). A NAME is letters, digits and -_.:/, is no codec
// type keyword and names one configuration. Without traffic, the calls
// from A to B are calls(A) x calls(B) / all calls; with it (LOCAL DISTANT
// CALLS a line, or CSV with the header local,distant,calls), the pairs of
// names it gives have its calls and the others none.
//
// The configurations are ordered by codec type (in codecTypes' order),
// those given by number first and by number, then by ACS (the higher set
// first), SCS, MACS and OM. A pair's calls have TFO when its kind is
// immediate or after modification. A change moves one name, or all the
// names still at a configuration the inventory gives, to a candidate of
// that configuration; a plan changes each name at most once (a later step
// replaces a name's earlier change). Changes rank by the net calls with
// TFO they gain, then with immediate TFO, then leaving "not possible" for
// "mismatch" (every pair of names they touch counted, their own among
// them), then fewer set changes, then calling pairs gained, then fewer
// names, then as --suggest ranks a side's configurations, then by the
// first name's place in the inventory; only changes that gain (by the
// first three figures, in order) are given.
[[nodiscard]] NetworkReport networkReport(std::string_view inventory,
                                          std::string_view inventoryName,
                                          std::string_view traffic = {},
                                          std::string_view trafficName = {},
                                          const NetworkOptions& options = {});

// What takes the records of a report's pairs (networkPairRecords), one call
// a pair, in the report's order.
class NetworkPairSink {
 public:
  // The record of the pair's console line as its --format=json record has
  // it (its source the inventory's name, its line the pair's place from 1;
  // where no line gives the pair, its sides' items and a note), and the
  // pair. Their views and pointer hold during the call only.
  virtual void take(const RunRecord& record, const NetworkPair& pair) = 0;

 protected:
  ~NetworkPairSink() = default;
};

// Hands each ordered pair of the report's configurations to the sink, as
// networkText's pair records give them; none is kept, so that a large
// network's pairs are never held whole.
void networkPairRecords(const NetworkReport& report, std::string_view inventoryName,
                        NetworkPairSink* sink);

// The report as tfo --network prints it: text, or CSV or JSON records (a
// record for each ordered pair, with the record fields of its line, its
// names and calls; then a summary record; then one for each change).
[[nodiscard]] std::string networkText(const NetworkReport& report, RecordFormat format,
                                      std::string_view inventoryName);
// The same, handed to write a piece at a time as it is made, so that the
// records of a large network (9 million pairs for 3,000 configurations)
// are never held whole; the pairs' records made on jobs threads (write is
// called on any of them, one call at a time, the pieces in order).
void writeNetworkText(const NetworkReport& report, RecordFormat format,
                      std::string_view inventoryName,
                      void (*write)(void* context, std::string_view piece), void* context,
                      unsigned jobs = 1);

}  // namespace tfo

#endif  // C++17
