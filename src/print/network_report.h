// SPDX-License-Identifier: Apache-2.0
// A network's report in words or as records, and the messages of the bad
// lines of its inventory and traffic.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "output/output.h"
#include "read/inventory.h"
#include "tfo/network.h"

namespace tfo {

// Each fault as "FILE:LINE: error: ...", and a note line where there is one.
void appendFaultMessages(std::string* messages, std::string_view file, bool traffic,
                         const std::vector<InventoryFault>& faults);

// The report: text, or a record for each ordered pair, a summary record and
// one for each change.
void writeNetworkReport(Output& out, const NetworkReport& report, RecordFormat format,
                        std::string_view inventoryName);

}  // namespace tfo
