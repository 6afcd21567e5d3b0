// SPDX-License-Identifier: Apache-2.0
// What must hold for every pair that the input reader accepts: checked by the
// exhaustive test and by the fuzz targets.
#pragma once

#include <string>
#include <string_view>

#include "decide/acs_sets.h"
#include "decide/tfo_decision.h"
#include "print/table.h"
#include "read/mode_sets.h"

namespace tfo {

// Lines on standard error that no input may ever cause.
inline constexpr std::string_view forbiddenErrors[] = {
    "must never be reached",       "ERROR: invalid codec type.", "ERROR in calc_OACS_case2()",
    "ERROR in name of Codec Type", "ERROR in Codec Mode",        "ERROR in WB Codec Mode",
};

inline std::string forbiddenErrorIn(std::string_view err) {
  for (std::string_view line : forbiddenErrors) {
    if (err.find(line) != std::string_view::npos)
      return "standard error holds: " + std::string(line);
  }
  return {};
}

// Decides the pair and builds its table as the console does; returns the
// first broken invariant, or "".
inline std::string checkAcceptedPair(const TfoConfig& accepted) {
  const PairClass kind = pairClass(accepted.l_Type, accepted.d_Type);
  TfoConfig c = accepted;
  DecisionNotes notes;
  decideTfo(notes, &c);
  if (notes.pointCount != 0) return "the decision reached a point that no input may reach";
  if (!notes.failure.empty()) return "an internal failure: " + std::string(notes.failure);
  char table[largestTable];
  const bool hasTable = formatTable(&c, table) != 0;
  const bool wideband = isWideband(kind);
  const bool amr = kind == PairClass::amr || kind == PairClass::umtsAmr;
  if (hasTable != (wideband || amr)) return "a table where none belongs, or none where one does";
  if ((wideband || kind == PairClass::amr) && c.iACS != 0 &&
      !(contiguous_subset(c.iACS, c.l_ACS) && contiguous_subset(c.iACS, c.d_ACS)))
    return "iACS is not a lower part of both ACSs";
  if (kind != PairClass::fixedWb && c.l_OM != 0 && c.d_OM != 0 && (c.oACS & ~c.cSCS) != 0)
    return "oACS holds modes outside cSCS although both sides may be modified";
  if (amr && nModes(c.oACS) > c.cMACS) return "oACS holds more modes than cMACS";
  if (!wideband && !amr &&
      (c.iACS != accepted.iACS || c.oACS != accepted.oACS || c.cSCS != accepted.cSCS))
    return "a result set for a pair that has none";
  return {};
}

}  // namespace tfo
