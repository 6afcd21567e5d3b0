// SPDX-License-Identifier: Apache-2.0
// A network at once: the named configurations of a network's controllers
// and gateways (an inventory), every ordered pair of its distinct
// configurations decided, the share of pairs and of calls of each kind, and
// the changes of one configuration that raise the calls with a better kind
// most. Needs C++17, as tfo/tfo.h, which includes it; nothing here prints,
// and any call may run on many threads at once.
#pragma once

#include "tfo/console.h"

#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) >= 201703L

namespace tfo {

// One distinct configuration of the network, with the names that hold it.
struct NetworkConfiguration {
  PairSide side;                   // its codec type and sets
  SideForm form;                   // given by a preferred number, or explicitly
  std::string items;               // as an inventory line gives it: "FR_AMR 12"
  std::vector<std::string> names;  // in the inventory's order
  double calls = 0;                // the calls of its names
};

// One ordered pair of distinct configurations, as the report gives it.
struct NetworkPair {
  std::size_t local, distant;  // the configurations, by their place in the report
  Verdict verdict;
  // The console line that gives the pair; empty where none does (an
  // explicit local side beside an AMR-WB distant side): the pair is then
  // decided from its values.
  std::string line;
  double calls;    // the calls between their names, local to distant
  long namePairs;  // the ordered pairs of names it stands for
};

// A change of one named configuration to another its side may take.
struct NetworkChange {
  std::string name;
  std::string from;  // its configuration before, as an inventory line gives it
  std::string to;    // and after: "FR_AMR 10"
  PairSide side;     // what it becomes
  SideForm form;
  std::string changed;  // in words: "preferred configuration: 12 to 10", "ACS: add 12.2"
  int changes;          // modes added or removed, OM flips, preferred numbers changed
  double callsGained;   // calls of pairs that get a better kind less those that get a worse one
  long pairsGained;     // the same in ordered pairs of names
  // A console line of what it becomes against the configuration of the
  // network with the most calls whose pair with it gets a better kind (as
  // local, else as distant): where to see the change at work.
  std::string pairLine;
  // After this change (and those before it, in the greedy sequence): the
  // network's calls of each kind.
  std::array<double, verdictKindCount> callsAfter{};
};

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
  std::vector<NetworkPair> pairs;  // every ordered pair, local by local, then distant
  double calls = 0;                // all calls
  std::array<long, verdictKindCount> pairsOfKind{};
  std::array<double, verdictKindCount> callsOfKind{};
  std::vector<NetworkChange> best;    // the best single changes, best first
  std::vector<NetworkChange> greedy;  // each chosen after those before it are made
};

// Reads an inventory and, when traffic is not empty, a traffic file, and
// reports on the network they describe. The names are those the messages
// give the files.
//
// An inventory has a named configuration a line: NAME TYPE NUMBER or NAME
// TYPE ACS SCS MACS OM (a side as the console's lines give it), then
// calls=N, the calls it carries (1 without); lines starting with ';' and
// blank lines are passed over. Or CSV with a header row naming the columns
// name, type, number, acs, scs, macs, om and calls (number, or acs to om,
// may be left empty). A NAME is letters, digits and -_.:/, is no codec
// type keyword and names one configuration. Without traffic, the calls
// from A to B are calls(A) x calls(B) / all calls; with it (LOCAL DISTANT
// CALLS a line, or CSV with the header local,distant,calls), the pairs of
// names it gives have its calls and the others none.
//
// The configurations are ordered by codec type (in codecTypes' order),
// those given by number first and by number, then by ACS (the higher set
// first), SCS, MACS and OM. A change's gain counts each ordered pair of
// names it touches (as local and as distant) that moves to a better kind,
// less those that move to a worse one. Changes rank by calls gained, then
// pairs gained, then fewer changes, then as --suggest ranks a side's
// configurations, then by the name's place in the inventory; only changes
// that gain are given.
[[nodiscard]] NetworkReport networkReport(std::string_view inventory,
                                          std::string_view inventoryName,
                                          std::string_view traffic = {},
                                          std::string_view trafficName = {},
                                          const NetworkOptions& options = {});

// The report as tfo --network prints it: text, or CSV or JSON records (a
// record for each ordered pair, with the record fields of its line, its
// names and calls; then a summary record; then one for each change).
[[nodiscard]] std::string networkText(const NetworkReport& report, RecordFormat format,
                                      std::string_view inventoryName);

}  // namespace tfo

#endif  // C++17
