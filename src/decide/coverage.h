// SPDX-License-Identifier: Apache-2.0
// The items of the decision that a line can reach: every verdict, refusal,
// pair class and way of choosing oACS, selection sequence and its ends, rule
// outcome, test outcome of the verdict chains, internal failure, and each
// line format with each codec type on each side (numbered in items.h), by
// name, and why some cannot be reached.
#pragma once

#include <string>
#include <string_view>

#include "decide/items.h"
#include "tfo/tfo.h"

namespace tfo {

// The item's name, as reports and labels give it: "verdict:amr_same_acs",
// "test:amr.b/held", "line:7/distant/FR_AMR".
std::string itemName(int item);
// Its group, the part of the name before the colon.
std::string_view itemGroup(int item);
// Why no line of input can reach it; empty when one can.
std::string unreachableReason(int item);

}  // namespace tfo
