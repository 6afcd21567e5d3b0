// The decision trace: the scope that switches recording on, and the words
// in which steps name their sets and modes.
#include "tfo.h"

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

std::string modeList(ModeSet set, bool wideband) {
  std::string list = "{";
  for (unsigned mode = 0x80; mode != 0; mode >>= 1) {
    if ((set & mode) == 0) continue;
    if (list.size() > 1) list += ", ";
    list += modeOf(static_cast<ModeSet>(mode), wideband);
  }
  return list + "}";
}

std::string typeName(CodecType type) {
  const std::string_view name = codecName(type);
  return std::string(name.substr(0, name.find(' ')));
}

}  // namespace tfo
