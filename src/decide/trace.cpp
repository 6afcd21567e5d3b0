// SPDX-License-Identifier: Apache-2.0
// The recording of a decision's steps, and their text.
#include "decide/trace.h"

namespace tfo {

void traceStep(DecisionTrace& trace, TraceKind kind, int depth, std::string text, ModeSet set,
               bool held) {
  trace.steps.push_back({kind, depth, std::move(text), set, held});
}

std::string DecisionTrace::text(int indent) const {
  std::size_t size = 0;
  for (const TraceStep& step : steps)
    size += 2 * static_cast<std::size_t>(indent + step.depth) + step.text.size() + 1;
  std::string text;
  text.reserve(size);  // one allocation, not one for each doubling
  for (const TraceStep& step : steps) {
    text.append(2 * static_cast<std::size_t>(indent + step.depth), ' ');
    text += step.text;
    text += '\n';
  }
  return text;
}

}  // namespace tfo
