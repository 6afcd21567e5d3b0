// SPDX-License-Identifier: Apache-2.0
// The module's call for a network's report: its JSON records, which the
// Python part makes frames of.
#include <pybind11/pybind11.h>

#include <string>

#include "binding.h"

namespace tfopy {

void defineNetwork(py::module_& m) {
  m.def(
      "network_records",
      [](const py::object& inventory, const py::object& traffic, long limit, long jobs) {
        const Text inventoryText = textOf(inventory);
        const Text trafficText = traffic.is_none() ? Text{} : textOf(traffic);
        tfo::NetworkOptions options;
        options.limit = checkedLimit(limit);
        if (jobs < 1 || jobs > 256)
          throw py::value_error("jobs is 1 to 256, not " + std::to_string(jobs));
        options.jobs = static_cast<unsigned>(jobs);
        std::string records;
        tfo::NetworkReport report;
        {
          py::gil_scoped_release unlocked;
          report = tfo::networkReport(inventoryText.bytes, "<inventory>", trafficText.bytes,
                                      traffic.is_none() ? "" : "<traffic>", options);
          records = tfo::networkText(report, tfo::RecordFormat::json, "<inventory>");
        }
        return py::make_tuple(py::bytes(records), py::bytes(report.messages), report.faulty);
      },
      py::arg("inventory"), py::arg("traffic") = py::none(), py::arg("limit") = 5,
      py::arg("jobs") = 1,
      "The JSON records of tfo --network for the inventory's text (and the traffic's), "
      "its messages and whether a line was bad.");
}

}  // namespace tfopy
