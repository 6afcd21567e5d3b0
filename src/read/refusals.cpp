// SPDX-License-Identifier: Apache-2.0
// The table of refusals: identifiers and the console's messages.
#include "read/refusals.h"

#include <iterator>

namespace tfo {

namespace {

// Maps a refusal to its identifier and console message by using the enumeration value as an index
// into one constant table. The three lookups at the end all go through entryOf(), so they agree on
// the row and on what an unlisted value gives. Rows carry no enumeration value of their own, so
// position alone ties them to it. The views returned point into string literals and stay valid for
// the whole run.
struct RefusalEntry {
  std::string_view id;
  std::string_view text;  // as written: bells, words, line end
};

// In the order of the enumeration: each local refusal before its distant twin.
constexpr RefusalEntry refusals[] = {
    {{}, {}},
    {"not_supported",
     "\a\aERROR! This combination of parameters is not supported by this program\n"},
    {"unknown_local_type", "\a\aERROR: unknown local Codec Type\n"},
    {"unknown_distant_type", "\a\aERROR: unknown distant codec type\n"},
    {"local_type_not_allowed", "\a\aERROR: local Codec Type not allowed here\n"},
    {"distant_type_not_allowed", "\a\aERROR: distant Codec Type not allowed here\n"},
    {"local_preferred_not_allowed",
     "\a\aERROR in local Codec Type: This Preferred Configuration is not allowed \n"},
    {"distant_preferred_not_allowed",
     "\a\aERROR in distant Codec Type: This Preferred Configuration is not allowed \n"},
    {"local_acs_length", "\a\aERROR: l_ACS not 8 chars long\n"},
    {"distant_acs_length", "\a\aERROR: d_ACS not 8 chars long\n"},
    {"local_scs_length", "\a\aERROR: l_SCS not 8 chars long\n"},
    {"distant_scs_length", "\a\aERROR: d_SCS not 8 chars long\n"},
    {"local_macs_over_4", "\a\aERROR: l_MACS bigger than 4\n"},
    {"distant_macs_over_4", "\a\aERROR: d_MACS bigger than 4\n"},
    {"local_macs_range", "\a\aERROR: l_MACS not between 1 and 8\n"},
    {"distant_macs_range", "\a\aERROR: d_MACS not between 1 and 8\n"},
    {"local_om_value", "\a\aERROR: l_OM not 'y' or 'n'\n"},
    {"distant_om_value", "\a\aERROR: d_OM not 'y' or 'n'\n"},
    {"local_acs_not_within_scs", "\a\aERROR: l_ACS not in l_SCS\n"},
    {"distant_acs_not_within_scs", "\a\aERROR: d_ACS not in d_SCS\n"},
    {"local_acs_over_macs", "\a\aERROR: More modes in l_ACS than what l_MACS allows \n"},
    {"distant_acs_over_macs", "\a\aERROR: More modes in d_ACS than what d_MACS allows \n"},
    {"local_hr_top_modes", "\a\aERROR: Highest two AMR modes not allowed in local HR_AMR:\n"},
    {"distant_hr_top_modes", "\a\aERROR: Highest two AMR modes not allowed in distant HR_AMR:\n"},
    {"record_fault", "\a\aERROR: the record gives no pair\n"},
};
// Catches a row added or dropped without its enumerator, but not two rows swapped: onSide() steps
// from a local refusal to the next value, so twins must stay adjacent.
static_assert(std::size(refusals) == refusalCount);

const RefusalEntry& entryOf(Refusal refusal) {
  const auto index = static_cast<unsigned>(refusal);
  // A value past the table falls back to row 0, whose id and text are both empty.
  return index < std::size(refusals) ? refusals[index] : refusals[0];
}

}  // namespace

std::string_view refusalText(Refusal refusal) { return entryOf(refusal).text; }

std::string_view refusalId(Refusal refusal) { return entryOf(refusal).id; }

std::string_view refusalMessage(Refusal refusal) {
  std::string_view text = entryOf(refusal).text;
  // Row 0 has no bells or line end to strip, and shortening an empty view is undefined.
  if (text.empty()) return text;
  // Each \a is one byte, so "\a\aERROR: l_MACS bigger than 4\n" becomes "ERROR: l_MACS bigger than
  // 4"; a blank before the line end stays.
  text.remove_prefix(2);
  text.remove_suffix(1);
  return text;
}

}  // namespace tfo
