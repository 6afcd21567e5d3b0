// SPDX-License-Identifier: Apache-2.0
// The coverage report, as text or as one JSON object.
#include "print/coverage_report.h"

#include "decide/coverage.h"
#include "print/records.h"

namespace tfo {

namespace {

// Sorts each item into one of three states and reports the totals with the items. A nonempty
// firstAt entry makes an item reached; failing that, an empty unreachableReason makes it missed,
// and any other is unreachable. writeCoverageReport counts first, since both formats put the
// totals ahead of the items, then passes the same span and counts to one writer. The counting pass
// and both writers repeat the test in the same order and must stay alike, or the totals would
// contradict the items.
struct Counts {
  int reached = 0, missed = 0, unreachable = 0;
};

// The span is indexed by item number without a size check, so it must hold at least items::count
// entries.
Counts countItems(std::span<const std::string> firstAt) {
  Counts counts;
  for (int item = 0; item < items::count; ++item) {
    if (!firstAt[item].empty()) {
      ++counts.reached;
    } else if (unreachableReason(item).empty()) {
      ++counts.missed;
    } else {
      ++counts.unreachable;
    }
  }
  return counts;
}

void writeText(Output& out, std::span<const std::string> firstAt, const Counts& counts) {
  // Unreachable items stay out of the total: 40 reached, 2 missed and 5 unreachable give "40 of 42
  // reachable items reached, 2 missed; 5 unreachable".
  out.write("coverage: " + std::to_string(counts.reached) + " of " +
            std::to_string(counts.reached + counts.missed) + " reachable items reached, " +
            std::to_string(counts.missed) + " missed; " + std::to_string(counts.unreachable) +
            " unreachable\n");
  for (int item = 0; item < items::count; ++item) {
    const std::string reason = unreachableReason(item);
    if (!firstAt[item].empty()) {
      out.write("reached " + itemName(item) + " " + firstAt[item] + "\n");
    } else if (reason.empty()) {
      out.write("missed " + itemName(item) + "\n");
    } else {
      out.write("unreachable " + itemName(item) + " " + reason + "\n");
    }
  }
}

void writeJson(Output& out, std::span<const std::string> firstAt, const Counts& counts) {
  std::string text = "{\"reachable\":" + std::to_string(counts.reached + counts.missed) +
                     ",\"reached\":" + std::to_string(counts.reached) +
                     ",\"missed\":" + std::to_string(counts.missed) +
                     ",\"unreachable\":" + std::to_string(counts.unreachable) + ",\"items\":[";
  for (int item = 0; item < items::count; ++item) {
    const std::string reason = unreachableReason(item);
    // The comma goes before each item but the first, so the array never ends in one.
    if (item != 0) text += ',';
    text += "{\"item\":";
    putJsonString(&text, itemName(item));
    text += ",\"group\":";
    putJsonString(&text, itemGroup(item));
    if (!firstAt[item].empty()) {
      text += ",\"status\":\"reached\",\"first\":";
      putJsonString(&text, firstAt[item]);
    } else if (reason.empty()) {
      text += ",\"status\":\"missed\"";
    } else {
      text += ",\"status\":\"unreachable\",\"reason\":";
      putJsonString(&text, reason);
    }
    text += '}';
  }
  text += "]}\n";
  out.write(text);
}

}  // namespace

void writeCoverageReport(Output& out, RecordFormat format, std::span<const std::string> firstAt) {
  const Counts counts = countItems(firstAt);
  if (format == RecordFormat::json) {
    writeJson(out, firstAt, counts);
  } else {
    writeText(out, firstAt, counts);
  }
}

}  // namespace tfo
