// SPDX-License-Identifier: Apache-2.0
// The search for the changes that gain the most in the network as it
// stands: every candidate of every configuration a name holds, for each
// name still at it as the inventory gives it and for all of them together,
// and for each name changed before.
#pragma once

#include <vector>

#include "decide/network_search_gain.h"
#include "decide/network_search_state.h"
#include "decide/network_search_threads.h"

namespace tfo {

// The best changes in the network as it stands, at most limit, best first.
std::vector<Ranked> bestChanges(Network& network, std::size_t limit, const Progress& progress);

// A plan's first search, of the network as the inventory gives it: its best
// changes, and the best change of each name alone (by its place in the
// inventory; has says which names have one).
struct FirstChanges {
  std::vector<Ranked> best;
  std::vector<Ranked> ofName;
  std::vector<char> has;
};
FirstChanges firstChanges(Network& network, std::size_t limit, const Progress& progress);

}  // namespace tfo
