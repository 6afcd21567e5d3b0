// SPDX-License-Identifier: Apache-2.0
// The configurations one side may take while its equipment stays (the
// search of suggestions and of a network's changes), and what each changes,
// in words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "read/sides.h"
#include "tfo/tfo.h"

namespace tfo {

// One configuration a side may take, with what it changes.
struct SideCandidate {
  SideConfig config;
  SideForm form;
  int changes;      // modes added or removed, OM flipped, or 1 for another preferred number
  ModeSet removed;  // modes of the side's ACS that this one lacks
  ModeSet added;    // modes this one has beyond the side's ACS
};

bool sameConfig(const SideConfig& a, const SideConfig& b);

// The side as given first, then its other preferred numbers upwards, then its
// explicit ACSs from the highest set down, each with OM as given first. A
// configuration reached both ways is kept once, with the fewer changes (the
// number, when they tie). Only the side as given, unless change.
std::vector<SideCandidate> sideCandidates(CodecType type, const SideConfig& given, SideForm form,
                                          bool change, bool explicitAllowed);

// What one side changed in one respect, as a clause ("local ACS: add 12.2";
// without the side's word when it is empty); empty when it did not change so.
enum class Respect : std::uint8_t { number, acs, om };
std::string clauseOf(Respect respect, std::string_view side, const SideCandidate& c,
                     const SideConfig& given, SideForm givenForm);

}  // namespace tfo
