// SPDX-License-Identifier: Apache-2.0
// The coverage report: which items of the decision a run reached, where
// each was first reached, which it missed and which no line can reach.
#pragma once

#include <span>
#include <string>

#include "output/output.h"
#include "tfo/tfo.h"

namespace tfo {

// firstAt holds, for each item, "FILE:LINE" of the first line that reached
// it, or nothing. As text, a line of counts and then a line an item:
// "reached ITEM FILE:LINE", "missed ITEM", "unreachable ITEM REASON"; as
// JSON, one object with the counts and an array of the items.
void writeCoverageReport(Output& out, RecordFormat format, std::span<const std::string> firstAt);

}  // namespace tfo
