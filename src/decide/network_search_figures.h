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

// The same for single names without traffic, from one configuration to
// another, worked out once for all of them: for each side, whether the
// pair with the configuration they leave gains, and the other configuration
// whose pair gains with the most calls (the first in the report's order).
class ShownLines {
 public:
  ShownLines(const Network& network, std::size_t from, std::size_t to);
  // The line for a name of these calls.
  std::string of(std::int64_t calls) const;

 private:
  const Network& network_;
  std::size_t from_, to_;
  bool selfGains_;
  std::array<bool, 2> fromGains_{};
  std::array<std::size_t, 2> other_{};  // columns, or npos
  std::array<std::int64_t, 2> otherCalls_{};
};

}  // namespace tfo
