// SPDX-License-Identifier: Apache-2.0
// What a decision notes beside its verdict: the steps it records when it is
// traced, the messages of the rules' unreachable points, and an internal
// consistency failure. The decision is handed its notes; nothing is global.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decide/items.h"
#include "tfo/tfo.h"

namespace tfo {

// Observed notes take a trace and a set of items reached when given; quiet
// ones never do, so that the decision made with them has no test of either.
template <bool Observed>
struct BasicNotes {
  static constexpr bool observed = Observed;
  DecisionTrace* trace = nullptr;  // the steps are recorded here, when given
  ItemSet* reached = nullptr;      // the items reached are added here, when given
  // The point messages of the selection sequences, in the order they came:
  // the console prints them. No pair the input can give reaches one.
  std::array<std::uint8_t, 16> points;  // their numbers, 1 to 6
  std::size_t pointCount = 0;
  // A check that can only fail on an internal fault: the decision is void,
  // and the console ends the run with this message.
  std::string_view failure;

  constexpr bool tracing() const { return Observed && trace != nullptr; }
  constexpr void reach(int item) {
    if (Observed && reached != nullptr) [[unlikely]]
      reached->add(item);
  }
  constexpr void point(std::uint8_t number) {
    if (pointCount < points.size()) points[pointCount++] = number;
  }
};
using DecisionNotes = BasicNotes<true>;
using QuietNotes = BasicNotes<false>;

// Records one step.
void traceStep(DecisionTrace& trace, TraceKind kind, int depth, std::string text, ModeSet set = 0,
               bool held = false);

}  // namespace tfo
