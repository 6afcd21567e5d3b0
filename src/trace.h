// SPDX-License-Identifier: Apache-2.0
// Recording a decision's steps: the scope that switches recording on, the
// test whether it is on, and the words in which steps name sets and modes.
#pragma once

#include <string>

#include "tfo/tfo.h"

namespace tfo {

// The trace being recorded on this thread, or none.
extern constinit thread_local DecisionTrace* activeTrace;
inline bool tracing() { return activeTrace != nullptr; }

// Records one step; only while tracing().
void traceStep(TraceKind kind, int depth, std::string text, ModeSet set = 0, bool held = false);

// Decisions made while it lives are recorded in the trace.
class TraceScope {
 public:
  explicit TraceScope(DecisionTrace* trace);
  ~TraceScope();
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

 private:
  DecisionTrace* previous_;
};

// A set as "{12.2, 7.40}", one mode by its name ("none" for no mode), a
// codec type by its keyword.
std::string modeList(ModeSet set, bool wideband = false);
// The same without the braces: "12.2, 7.40".
std::string modeNames(ModeSet set, bool wideband = false);
std::string modeOf(ModeSet mode, bool wideband = false);
std::string typeName(CodecType type);

}  // namespace tfo
