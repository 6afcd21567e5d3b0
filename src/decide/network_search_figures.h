// SPDX-License-Identifier: Apache-2.0
// What the report says of the network as it stands: its calls of each
// kind, a name's, and the console line where a change is seen at work.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "decide/network_search_state.h"

namespace tfo {

// The network's calls of each kind, exactly.
std::array<Wide, verdictKindCount> networkCalls(Network& network);

// A name's calls of each kind: its pairs of names as local and as distant,
// its pair with itself once.
std::array<Wide, verdictKindCount> nameCalls(const Network& network, std::size_t name);

// A console line of to against the configuration of the network whose
// pair with the movers (as local, else as distant) carries the most calls
// that gain, the first in the report's order on ties; the movers' pair
// with themselves is to against itself.
std::string showingLine(const Network& network, std::size_t from, std::size_t to,
                        const std::vector<std::size_t>& movers);

}  // namespace tfo
