// SPDX-License-Identifier: Apache-2.0
// A network's report in words or as records, and the messages of the bad
// lines of its inventory and traffic.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "output/output.h"
#include "read/inventory.h"
#include "tfo/network.h"

namespace tfo {

// Each fault as "FILE:LINE: error: ...", and a note line where there is one.
void appendFaultMessages(std::string* messages, std::string_view file, bool traffic,
                         const Faults& faults);

// The report: text, or a record for each ordered pair, a summary record and
// one for each change; drain is called every few thousand pairs, for the
// output to be handed on.
// The records are made on the jobs' threads, written in order.
void writeNetworkReport(Output& out, const NetworkReport& report, RecordFormat format,
                        std::string_view inventoryName, const std::function<void()>& drain,
                        unsigned jobs = 1);

// Each ordered pair's record as the report's records give it, with the
// pair, handed to take in the report's order; those of the local
// configurations from first to before last alone, where given.
void eachPairRecord(const NetworkReport& report, std::string_view inventoryName,
                    const std::function<void(const RunRecord&, const NetworkPair&)>& take,
                    std::size_t first = 0, std::size_t last = static_cast<std::size_t>(-1));

}  // namespace tfo
