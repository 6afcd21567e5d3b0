// SPDX-License-Identifier: Apache-2.0
// A network's configurations decided in pairs: the distinct ones, every
// ordered pair's verdict and calls, the counts by kind, and the search for
// the changes of one named configuration that gain the most calls.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "read/inventory.h"
#include "tfo/network.h"

namespace tfo {

// Fills the report's configurations, pairs, counts and changes from the
// inventory's entries and, when given, its traffic (else the calls of two
// names are the product of theirs over all calls).
void analyseNetwork(const std::vector<InventoryEntry>& entries,
                    const std::vector<TrafficEntry>* traffic, const NetworkOptions& options,
                    NetworkReport* report);

// One ordered pair of a report's configurations as its record gives it:
// decided, with its computed sets, and how its console line gives its sides
// (both explicitly where no line gives the pair).
struct DecidedNetworkPair {
  NetworkPair shown;
  TfoConfig pair;
  std::array<SideForm, 2> forms;
};

// Each ordered pair of the report's configurations decided, local by local,
// handed to take in the report's order; none is kept. Those of the local
// configurations from first to before last alone, where given.
void eachDecidedPair(const NetworkReport& report, std::size_t first, std::size_t last,
                     const std::function<void(const DecidedNetworkPair&)>& take);

}  // namespace tfo
