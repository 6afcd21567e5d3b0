// SPDX-License-Identifier: Apache-2.0
// The library's network report: the inventory and traffic read, the
// network analysed, the bad lines said, and the report printed.
#include "decide/network.h"

#include "output/output.h"
#include "print/network_report.h"
#include "read/inventory.h"
#include "tfo/network.h"

namespace tfo {

// The inventory is read first because the traffic is read against it, and its messages therefore
// come before those of the traffic. Faults in either are reported and set faulty, yet the analysis
// still runs.
NetworkReport networkReport(std::string_view inventory, std::string_view inventoryName,
                            std::string_view traffic, std::string_view trafficName,
                            const NetworkOptions& options) {
  NetworkReport report;
  const Inventory read = readInventory(inventory);
  appendFaultMessages(&report.messages, inventoryName, false, read.faults);
  std::vector<InventoryFault> trafficFaults;
  std::vector<TrafficEntry> calls;
  // Only when both the name and the text are empty is there no traffic.
  const bool withTraffic = !trafficName.empty() || !traffic.empty();
  if (withTraffic) {
    calls = readTraffic(traffic, read, &trafficFaults);
    appendFaultMessages(&report.messages, trafficName, true, trafficFaults);
  }
  report.faulty = !read.faults.empty() || !trafficFaults.empty();
  // The null pointer tells "no traffic given" apart from an empty list of calls, which a named but
  // empty traffic text can give.
  analyseNetwork(read.entries, withTraffic ? &calls : nullptr, options, &report);
  return report;
}

std::string networkText(const NetworkReport& report, RecordFormat format,
                        std::string_view inventoryName) {
  return writtenText(
      [&](Output& output) { writeNetworkReport(output, report, format, inventoryName); });
}

}  // namespace tfo
