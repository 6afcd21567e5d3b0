// SPDX-License-Identifier: Apache-2.0
// The table of the optimised selections, worked out when compiled, and the
// messages of the sequences' unreachable points.
#include "decide/oacs.h"

namespace tfo {

namespace sequences {

constexpr OptimisedTable optimisedSelections = [] {
  OptimisedTable selections{};
  for (int rate = 0; rate < 2; ++rate) {
    for (unsigned candidates = 0; candidates < 256; ++candidates) {
      for (int limit = 0; limit < tabledLimits; ++limit) {
        QuietNotes notes;
        const ModeSet selection = selectOptimised(notes, rate != 0 ? fullRate : halfRate,
                                                  static_cast<ModeSet>(candidates), limit);
        selections[rate][candidates][limit] = {selection, notes.pointCount != 0};
      }
    }
  }
  return selections;
}();

}  // namespace sequences

namespace {

constexpr std::string_view pointMessages[] = {
    "ERROR: This point 1 must never be reached.\n", "ERROR: This point 2 must never be reached.\n",
    "ERROR: This point 3 must never be reached.\n", "ERROR: This point 4 must never be reached.\n",
    "ERROR: This point 5 must never be reached.\n", "ERROR: This point 6 must never be reached.\n",
};

}  // namespace

std::string_view pointMessage(int point) {
  return point >= 1 && point <= 6 ? pointMessages[point - 1] : std::string_view();
}

}  // namespace tfo
