// SPDX-License-Identifier: Apache-2.0
// The configurations a network's search meets: those its names hold and
// those they may take, each once, by its place in a table; and each
// configuration's candidates, the ones its side may change to.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "decide/network_search_threads.h"
#include "decide/side_candidates.h"
#include "tfo/tfo.h"

namespace tfo {

// A configuration a name holds or may take.
struct Config {
  PairSide side;
  SideForm form;
};

inline std::size_t typePlace(CodecType type) {
  return static_cast<std::size_t>(std::find(codecTypes.begin(), codecTypes.end(), type) -
                                  codecTypes.begin());
}

// The report's order, which is also what tells two configurations apart.
inline auto orderOf(const Config& c) {
  return std::tuple(typePlace(c.side.type), c.form.preferred ? 0 : 1,
                    c.form.preferred ? c.form.number : 0, 0xFF - c.side.acs, 0xFF - c.side.scs,
                    c.side.macs, c.side.om);
}
using OrderKey = decltype(orderOf(Config{}));

// A configuration's key mixed into a word, for the table's index.
struct OrderKeyHash {
  std::size_t operator()(const OrderKey& key) const {
    std::uint64_t h = 0;
    std::apply(
        [&](const auto&... field) {
          ((h = h * 0x100000001B3ull + static_cast<std::uint64_t>(field)), ...);
        },
        key);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

// What a candidate changes of the side it is found for, as its
// SideCandidate says: kept for each candidate of each configuration
// searched from, where its configuration is the table's.
struct CandidateChange {
  std::int8_t changes;
  ModeSet removed, added;
};

class ConfigTable {
 public:
  // The configuration's place, a new one's after all those before.
  std::size_t intern(const Config& c);
  std::size_t size() const { return configs_.size(); }
  const Config& operator[](std::size_t c) const { return configs_[c]; }

  // The candidates of each configuration given, as places, in their search
  // order (the first is c itself); found (on the jobs' threads) and added
  // to the table once.
  void findCandidates(const std::vector<std::size_t>& configs, Workers& workers);
  // Those found before, and what each changes.
  const std::vector<std::uint32_t>& candidates(std::size_t c) const { return places_.at(c); }
  const std::vector<CandidateChange>& changes(std::size_t c) const { return changes_.at(c); }
  // Its candidate i whole, as sideCandidates gave it.
  SideCandidate side(std::size_t c, std::size_t i) const;

 private:
  // The origin's candidates as found kept: their places, interned, and what they change.
  void keep(std::size_t origin, const std::vector<SideCandidate>& found);

  std::vector<Config> configs_;
  std::unordered_map<OrderKey, std::size_t, OrderKeyHash> index_;
  std::map<std::size_t, std::vector<std::uint32_t>> places_;
  std::map<std::size_t, std::vector<CandidateChange>> changes_;
  // The explicit configurations of each type, SCS and MACS, by ACS and OM.
  static constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::map<std::tuple<CodecType, ModeSet, std::int32_t>, std::vector<std::size_t>> explicit_;
};

}  // namespace tfo
