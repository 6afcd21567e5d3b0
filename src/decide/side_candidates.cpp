// SPDX-License-Identifier: Apache-2.0
// A side's configurations within its equipment, in the search's order, and
// each change in words.
#include "decide/side_candidates.h"

#include <algorithm>
#include <bit>

#include "decide/names.h"
#include "read/presets.h"

namespace tfo {

bool sameConfig(const SideConfig& a, const SideConfig& b) {
  return a.acs == b.acs && a.scs == b.scs && a.macs == b.macs && a.om == b.om;
}

namespace {

SideCandidate candidateFrom(const SideConfig& given, const SideConfig& config, SideForm form,
                            int changes) {
  return {config, form, changes, static_cast<ModeSet>(given.acs & ~config.acs),
          static_cast<ModeSet>(config.acs & ~given.acs)};
}

}  // namespace

// The side as given first, then its other preferred numbers upwards, then its
// explicit ACSs from the highest set down, each with OM as given first. A
// configuration reached both ways is kept once, with the fewer changes (the
// number, when they tie).
std::vector<SideCandidate> sideCandidates(CodecType type, const SideConfig& given, SideForm form,
                                          bool change, bool explicitAllowed) {
  std::vector<SideCandidate> candidates{candidateFrom(given, given, form, 0)};
  if (!change) return candidates;
  // Made once at its largest: the given side, 15 other numbers, 255 ACSs by two OMs.
  candidates.reserve(1 + 15 + 2 * 255);
  if (form.preferred) {
    for (std::int32_t number = 0; number <= 15; ++number) {
      SideConfig row;
      if (number == form.number || !presetRow(type, number, &row) || sameConfig(row, given))
        continue;
      candidates.push_back(candidateFrom(given, row, {true, number}, 1));
    }
  }
  if (familyOf(type) != Family::amr || !explicitAllowed) return candidates;
  const std::size_t numbered = candidates.size();
  for (unsigned acs = 0xFF; acs > 0; --acs) {
    if ((acs & given.scs) != acs || std::popcount(acs) > given.macs) continue;
    for (const std::int32_t om : {given.om, 1 - given.om}) {
      const SideConfig config{static_cast<ModeSet>(acs), given.scs, given.macs, om};
      if (sameConfig(config, given)) continue;
      const int changes = std::popcount(acs ^ given.acs) + (om != given.om ? 1 : 0);
      const auto byNumber = std::find_if(
          candidates.begin() + 1, candidates.begin() + static_cast<std::ptrdiff_t>(numbered),
          [&](const SideCandidate& c) { return sameConfig(c.config, config); });
      if (byNumber != candidates.begin() + static_cast<std::ptrdiff_t>(numbered)) {
        if (byNumber->changes <= changes) continue;
        byNumber->changes = -1;  // dropped below: the explicit form changes less
      }
      candidates.push_back(candidateFrom(given, config, {}, changes));
    }
  }
  std::erase_if(candidates, [](const SideCandidate& c) { return c.changes < 0; });
  return candidates;
}

std::string clauseOf(Respect respect, std::string_view side, const SideCandidate& c,
                     const SideConfig& given, SideForm givenForm) {
  if (c.changes == 0) return {};
  const std::string prefix = side.empty() ? std::string() : std::string(side) + " ";
  switch (respect) {
    case Respect::number:
      if (!c.form.preferred) return {};
      return prefix + "preferred configuration: " + std::to_string(givenForm.number) + " to " +
             std::to_string(c.form.number);
    case Respect::acs: {
      if (c.form.preferred || (c.added == 0 && c.removed == 0)) return {};
      std::string acs = prefix + "ACS: ";
      if (c.added != 0) acs += "add " + modeNames(c.added);
      if (c.added != 0 && c.removed != 0) acs += ", ";
      if (c.removed != 0) acs += "remove " + modeNames(c.removed);
      return acs;
    }
    case Respect::om:
      if (c.form.preferred || c.config.om == given.om) return {};
      return prefix + "OM: " + (given.om != 0 ? "y to n" : "n to y");
  }
  return {};
}

}  // namespace tfo
