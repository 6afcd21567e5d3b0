// SPDX-License-Identifier: Apache-2.0
// A network's configurations decided in pairs: the distinct ones, every
// ordered pair's verdict and calls, the counts by kind, and the search for
// the changes of one named configuration that gain the most calls.
#pragma once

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

}  // namespace tfo
