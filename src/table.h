// SPDX-License-Identifier: Apache-2.0
// The result table: both sides' sets beside iACS, oACS and cSCS, a row for
// each mode, for the pairs that have one.
#pragma once

#include "tfo/tfo.h"

namespace tfo {

// Fills the table for the AMR and AMR-WB pair classes; false for the others.
bool formatTable(const TfoConfig* config, TableText* table);
// Prints the table of a decided pair, when it has one; always 0.
int printData(TfoConfig* config);

}  // namespace tfo
