// SPDX-License-Identifier: Apache-2.0
// What other programs call: one line read, one pair decided, with the
// record checked first so that nothing a caller passes can print or end.
#include <string>

#include "reader.h"
#include "table.h"
#include "tfo/tfo.h"
#include "tfo_decision.h"
#include "trace.h"
#include "verdicts.h"

namespace tfo {

namespace {

// What a side may hold that no input line gives, local and distant.
enum RecordFault { unknownType, omValue, macsRange, acsEmpty, acsOutsideScs, notWbModes };
constexpr std::string_view recordFaults[6][2] = {
    {"local codec type is not one of the twelve", "distant codec type is not one of the twelve"},
    {"local OM is not 0 or 1", "distant OM is not 0 or 1"},
    {"local MACS is not between 1 and 8", "distant MACS is not between 1 and 8"},
    {"local ACS is empty", "distant ACS is empty"},
    {"local ACS is not within the local SCS", "distant ACS is not within the distant SCS"},
    {"local SCS holds modes that AMR-WB does not have",
     "distant SCS holds modes that AMR-WB does not have"},
};

std::string_view sideFault(CodecType type, ModeSet acs, ModeSet scs, std::int32_t macs,
                           std::int32_t om, Side side) {
  const auto fault = [side](RecordFault f) { return recordFaults[f][static_cast<int>(side)]; };
  const Family family = familyOf(type);
  if (family == Family::none) return fault(unknownType);
  if (family == Family::gsm) return {};  // GSM sides carry nothing the decision reads
  if (om != 0 && om != 1) return fault(omValue);
  if (macs < 1 || macs > 8) return fault(macsRange);
  if (acs == 0) return fault(acsEmpty);
  if ((acs & scs) != acs) return fault(acsOutsideScs);
  if (family == Family::amrWb && (scs & ~wbAllModes) != 0) return fault(notWbModes);
  return {};
}

// The first fault of the record, local side first; empty when there is none.
std::string_view recordFault(const TfoConfig& c) {
  const std::string_view local =
      sideFault(c.l_Type, c.l_ACS, c.l_SCS, c.l_MACS, c.l_OM, Side::local);
  if (!local.empty()) return local;
  return sideFault(c.d_Type, c.d_ACS, c.d_SCS, c.d_MACS, c.d_OM, Side::distant);
}

}  // namespace

LineOutcome readLine(std::string_view line) {
  LineOutcome outcome{};
  LineContext context;
  const ScannedLine read = recogniseLine(line, &context, &outcome.pair);
  outcome.kind = read.kind;
  outcome.message = read.message;
  if (read.kind == LineKind::accepted) outcome.forms = sideForms(read);
  return outcome;
}

std::string Decision::printedVerdict() const { return std::string(tfo::printedVerdict(verdict)); }

Decision decidePair(const TfoConfig& pair, DecisionTrace* trace) {
  Decision decision{};
  decision.result = pair;
  decision.verdict = Verdict::notPossible;
  decision.error = recordFault(pair);
  if (!decision.decided()) return decision;
  decision.result.oACS = decision.result.cSCS = decision.result.iACS = 0;
  {
    const TraceScope scope(trace != nullptr ? trace : activeTrace);
    decision.verdict = decideTfo(&decision.result);
  }
  formatTable(&decision.result, &decision.table);  // leaves the empty table of pairs without one
  return decision;
}

}  // namespace tfo
