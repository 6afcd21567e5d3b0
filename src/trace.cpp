// SPDX-License-Identifier: Apache-2.0
// The trace scope, the recording of steps, and the names of sets and modes.
#include "trace.h"

#include "names.h"

namespace tfo {

constinit thread_local DecisionTrace* activeTrace = nullptr;

TraceScope::TraceScope(DecisionTrace* trace) : previous_(activeTrace) { activeTrace = trace; }

TraceScope::~TraceScope() { activeTrace = previous_; }

void traceStep(TraceKind kind, int depth, std::string text, ModeSet set, bool held) {
  activeTrace->steps.push_back({kind, depth, std::move(text), set, held});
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

std::string modeOf(ModeSet mode, bool wideband) {
  if (mode == 0) return "none";
  std::string_view name = wideband ? WBmodeName(mode) : modeName(mode);
  name.remove_prefix(name.find_first_not_of(' '));
  return std::string(name);
}

std::string modeNames(ModeSet set, bool wideband) {
  std::string names;
  for (unsigned mode = 0x80; mode != 0; mode >>= 1) {
    if ((set & mode) == 0) continue;
    if (!names.empty()) names += ", ";
    names += modeOf(static_cast<ModeSet>(mode), wideband);
  }
  return names;
}

std::string modeList(ModeSet set, bool wideband) {
  std::string list(1, '{');
  list += modeNames(set, wideband);
  list += '}';
  return list;
}

std::string typeName(CodecType type) { return std::string(codecKeyword(type)); }

}  // namespace tfo
