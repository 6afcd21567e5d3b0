// SPDX-License-Identifier: Apache-2.0
// The network as it stands during the search: which configuration each
// name holds, each configuration's names and calls, the names' traffic,
// and the kinds the search has needed, kept up to date as names move.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "decide/network_search_calls.h"
#include "decide/network_search_candidates.h"
#include "decide/network_search_gain.h"
#include "decide/network_search_kinds.h"
#include "read/inventory.h"
#include "tfo/network.h"

namespace tfo {

// What the search tries from one configuration: its names that still hold
// it as the inventory gives it (one by one and together), or one name
// changed before, whose change is replaced.
struct SearchFrom {
  std::size_t from, origin;
  std::size_t changedName;  // npos for the names still at their origin
};

// For each candidate of a search's origin, the steps of the movers' pairs
// with the configuration they leave, as local and as distant together (own),
// and with themselves (self): fixed, as kinds are, once known.
struct OwnSteps {
  Step own, self;
};

// A name's calls with another name, by the other's place in the inventory.
using NameCalls = std::vector<std::pair<std::size_t, std::int64_t>>;

class Network {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  Network(const std::vector<InventoryEntry>& entries, const std::vector<TrafficEntry>* traffic,
          const NetworkOptions& options, Workers& workers);

  std::size_t reported() const { return reported_; }  // the configurations as given
  const ConfigTable& table() const { return table_; }
  const Config& config(std::size_t c) const { return table_[c]; }
  const Kinds& kinds() const { return kinds_; }
  const std::vector<std::size_t>& namesOf(std::size_t c) const { return names_[c]; }
  std::int64_t weight(std::size_t c) const { return weight_[c]; }
  std::int64_t calling(std::size_t c) const { return calling_[c]; }
  // The configurations that have been in the network: the kinds' columns.
  const std::vector<std::size_t>& columns() const { return current_; }
  std::size_t column(std::size_t c) const { return place_[c]; }

  const std::vector<InventoryEntry>& entries() const { return entries_; }
  std::int64_t callsOfName(std::size_t name) const { return entries_[name].calls; }
  std::size_t holder(std::size_t name) const { return holder_[name]; }

  // With traffic: the lines of a name as local and as distant (its line
  // with itself apart), and all of its traffic.
  const std::vector<TrafficEntry>* traffic() const { return traffic_; }
  const NameCalls& out(std::size_t name) const { return out_[name]; }
  const NameCalls& in(std::size_t name) const { return in_[name]; }
  std::int64_t selfCalls(std::size_t name) const { return self_[name]; }
  std::int64_t nameTraffic(std::size_t name) const { return nameTraffic_[name]; }

  Calls callsOf(std::size_t c) const { return Calls{weight_[c]}; }
  Calls total() const { return Calls{total_}; }
  Calls figure(Wide calls) const { return rounded(calls, denominator_); }
  const NetworkOptions& options() const { return options_; }
  // The jobs' threads, which the search's pieces share.
  Workers& workers() const { return workers_; }

  // The kinds of the configurations as given, from their pairs' verdicts
  // in the report, whose places are the table's.
  void takeKinds(const std::vector<Verdict>& verdicts);
  // Where the search starts from in the network as it stands: each
  // configuration with names still at it, and each name changed before.
  std::vector<SearchFrom> searchFroms() const;
  // The candidates of those origins found, and every kind a search from
  // them needs known.
  void prepare(const std::vector<SearchFrom>& from, const Progress& progress);
  // The own steps of each candidate of a search's origin, from where it
  // starts (found by prepare).
  const std::vector<OwnSteps>& ownSteps(const SearchFrom& at) const {
    return ownSteps_.at({at.from, at.origin});
  }
  // Every configuration of the network's kinds known against every other.
  void prepareColumns();
  // The names a search from there moves: one, or all those still at its origin.
  std::vector<std::size_t> moversFrom(const SearchFrom& at) const;
  // Moves the names to the configuration.
  void move(const std::vector<std::size_t>& names, std::size_t to);

 private:
  void readTraffic(const std::vector<TrafficEntry>& traffic);
  void join(std::size_t name, std::size_t c);
  std::size_t intern(const Config& c);
  void fitTable();  // room for each configuration of the table
  void findOwnSteps(const std::vector<SearchFrom>& from);

  const std::vector<InventoryEntry>& entries_;
  const std::vector<TrafficEntry>* traffic_;
  const NetworkOptions& options_;
  Workers& workers_;
  std::int64_t total_ = 0;
  std::int64_t denominator_ = 1;  // of every figure: all calls without traffic
  std::vector<NameCalls> out_, in_;
  std::vector<std::int64_t> self_;
  std::vector<std::int64_t> nameTraffic_;
  ConfigTable table_;
  Kinds kinds_;
  std::vector<std::vector<std::size_t>> names_;
  std::vector<std::int64_t> weight_;   // each configuration's calls
  std::vector<std::int64_t> calling_;  // and its names that carry calls
  std::vector<std::size_t> current_;   // the configurations that have been in the network
  std::vector<std::size_t> place_;     // each one's place among them, or npos
  std::vector<std::size_t> holder_;    // each name's configuration
  std::vector<std::size_t> origin_;    // and the inventory's
  std::vector<char> searched_;         // the origins searched from
  std::vector<char> candidate_;        // and each configuration that is a candidate of one
  std::size_t reported_ = 0;
  std::map<std::pair<std::size_t, std::size_t>, std::vector<OwnSteps>> ownSteps_;
};

}  // namespace tfo
