// SPDX-License-Identifier: Apache-2.0
// The words of console lines written from values: a side as a line gives
// it, and the line that gives a pair of sides. For the suggestions, the
// network's report and its inventory.
#pragma once

#include <string>

#include "tfo/tfo.h"

namespace tfo {

// The words of a side as a line gives them: "FR_AMR 12", or its type, sets,
// MACS and OM.
std::string sideItems(const PairSide& side, SideForm form);

// The console line that gives the pair of sides, local first: a local side
// given explicitly needs the distant side written out too; empty where no
// line gives the pair (an explicit local side beside an AMR-WB distant side).
std::string pairLine(const PairSide& local, SideForm localForm, const PairSide& distant,
                     SideForm distantForm);

}  // namespace tfo
