// SPDX-License-Identifier: Apache-2.0
// The recording of a decision's steps, and their text.
#include "trace.h"

namespace tfo {

void traceStep(DecisionTrace& trace, TraceKind kind, int depth, std::string text, ModeSet set,
               bool held) {
  trace.steps.push_back({kind, depth, std::move(text), set, held});
}

std::string DecisionTrace::text(int indent) const {
  std::string text;
  for (const TraceStep& step : steps) {
    text.append(2 * static_cast<std::size_t>(indent + step.depth), ' ');
    text += step.text;
    text += '\n';
  }
  return text;
}

}  // namespace tfo
