// SPDX-License-Identifier: Apache-2.0
// The table of a network's configurations and their candidates.
#include "decide/network_search_candidates.h"

#include <algorithm>

namespace tfo {

std::size_t ConfigTable::intern(const Config& c) {
  const auto [at, added] = index_.emplace(orderOf(c), configs_.size());
  if (added) configs_.push_back(c);
  return at->second;
}

void ConfigTable::findCandidates(const std::vector<std::size_t>& configs, Workers& workers) {
  std::vector<std::size_t> missing;
  for (const std::size_t c : configs)
    if (!places_.contains(c)) missing.push_back(c);
  std::sort(missing.begin(), missing.end());
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  std::vector<std::vector<SideCandidate>> found(missing.size());
  onThreads(workers, missing.size(), [&](std::size_t i, unsigned) {
    const Config& given = configs_[missing[i]];
    const SideConfig config{given.side.acs, given.side.scs, given.side.macs, given.side.om};
    found[i] = sideCandidates(given.side.type, config, given.form, true, true);
    found[i].shrink_to_fit();  // made with room for the most a side can have
  });
  for (std::size_t i = 0; i < missing.size(); ++i) {
    const PairSide given = configs_[missing[i]].side;  // a copy: intern adds to configs_
    // Its explicit candidates share its type, SCS and MACS: their places by ACS and OM.
    std::vector<std::size_t>& explicitPlaces =
        explicit_.try_emplace({given.type, given.scs, given.macs}, 2 * 256, none).first->second;
    std::vector<std::size_t> places;
    places.reserve(found[i].size());
    for (const SideCandidate& s : found[i]) {
      const Config c{{given.type, s.config.acs, s.config.scs, s.config.macs, s.config.om}, s.form};
      const bool byAcs = !s.form.preferred && (s.config.om == 0 || s.config.om == 1);
      std::size_t* known = byAcs ? &explicitPlaces[2 * s.config.acs + s.config.om] : nullptr;
      if (known == nullptr) {
        places.push_back(intern(c));
      } else {
        if (*known == none) *known = intern(c);
        places.push_back(*known);
      }
    }
    places_.emplace(missing[i], std::move(places));
    sides_.emplace(missing[i], std::move(found[i]));
  }
}

}  // namespace tfo
