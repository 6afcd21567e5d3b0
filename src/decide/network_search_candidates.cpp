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
  // Found on the threads a part at a time, each part's kept narrower before
  // the next is found: whole, a large network's take some tens of MB.
  constexpr std::size_t part = 256;
  std::vector<std::vector<SideCandidate>> found(std::min(part, missing.size()));
  for (std::size_t first = 0; first < missing.size(); first += part) {
    const std::size_t count = std::min(part, missing.size() - first);
    onThreads(workers, count, [&](std::size_t i, unsigned) {
      const Config& given = configs_[missing[first + i]];
      const SideConfig config{given.side.acs, given.side.scs, given.side.macs, given.side.om};
      found[i] = sideCandidates(given.side.type, config, given.form, true, true);
    });
    for (std::size_t i = 0; i < count; ++i) keep(missing[first + i], found[i]);
  }
}

void ConfigTable::keep(std::size_t origin, const std::vector<SideCandidate>& found) {
  const PairSide given = configs_[origin].side;  // a copy: intern adds to configs_
  // Its explicit candidates share its type, SCS and MACS: their places by ACS and OM.
  std::vector<std::size_t>& explicitPlaces =
      explicit_.try_emplace({given.type, given.scs, given.macs}, 2 * 256, none).first->second;
  std::vector<std::uint32_t> places;
  std::vector<CandidateChange> changes;
  places.reserve(found.size());
  changes.reserve(found.size());
  for (const SideCandidate& s : found) {
    changes.push_back({static_cast<std::int8_t>(s.changes), s.removed, s.added});
    const Config c{{given.type, s.config.acs, s.config.scs, s.config.macs, s.config.om}, s.form};
    const bool byAcs = !s.form.preferred && (s.config.om == 0 || s.config.om == 1);
    std::size_t* known = byAcs ? &explicitPlaces[2 * s.config.acs + s.config.om] : nullptr;
    if (known == nullptr) {
      places.push_back(static_cast<std::uint32_t>(intern(c)));
    } else {
      if (*known == none) *known = intern(c);
      places.push_back(static_cast<std::uint32_t>(*known));
    }
  }
  places_.emplace(origin, std::move(places));
  changes_.emplace(origin, std::move(changes));
}

SideCandidate ConfigTable::side(std::size_t c, std::size_t i) const {
  const Config& to = configs_[places_.at(c)[i]];
  const CandidateChange& change = changes_.at(c)[i];
  return {{to.side.acs, to.side.scs, to.side.macs, to.side.om},
          to.form,
          change.changes,
          change.removed,
          change.added};
}

}  // namespace tfo
