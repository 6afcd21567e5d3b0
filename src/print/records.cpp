// SPDX-License-Identifier: Apache-2.0
// The fields of a line's record, in one order for both formats.
#include "print/records.h"

#include <array>
#include <string>

#include "decide/names.h"
#include "decide/verdicts.h"

namespace tfo {

RecordFields::RecordFields(const RunRecord& r, bool withTrace) {
  text("source", r.source);
  number("line", r.line);
  text("input", r.input);
  truth("accepted", r.pair != nullptr);
  text("message", refusalMessage(r.refusal));
  text("ignored", r.ignored);
  const TfoConfig* c = r.pair;
  addSide(r, Side::local, c == nullptr ? nullptr : &local_);
  addSide(r, Side::distant, c == nullptr ? nullptr : &distant_);
  textOrNone("verdict", c != nullptr, verdictId(r.verdict));
  text("kind", c != nullptr ? verdictKindId(verdictKind(r.verdict)) : refusedKindId);
  textOrNone("text", c != nullptr, verdictText(r.verdict));
  const bool hasSets = c != nullptr && r.computedSets;
  const bool wideband = hasSets && familyOf(c->l_Type) == Family::amrWb;
  addSet("iACS", hasSets, c == nullptr ? 0 : c->iACS, wideband, sets_[0]);
  addSet("oACS", hasSets, c == nullptr ? 0 : c->oACS, wideband, sets_[1]);
  addSet("cSCS", hasSets, c == nullptr ? 0 : c->cSCS, wideband, sets_[2]);
  textOrNone("refusal", c == nullptr, refusalId(r.refusal));
  textOrNone("verdict_line", c != nullptr, verdictLineText(r.verdict));
  number("column", r.column);
  textOrNone("label", !r.label.empty(), r.label);
  textOrNone("note", !r.note.empty(), r.note);
  if (withTrace) textOrNone("trace", c != nullptr, r.trace);
}

void RecordFields::addSide(const RunRecord& r, Side which, SideFieldsText* setTexts) {
  const auto& prefix = sideFieldNames[static_cast<int>(which)];
  if (setTexts == nullptr) {
    for (std::string_view name : prefix) none(name);
    return;
  }
  const PairSide s = side(*r.pair, which);
  const bool wideband = familyOf(s.type) == Family::amrWb;
  text(prefix[0], codecKeyword(s.type));
  const SideForm& form = r.forms[static_cast<std::size_t>(which)];
  if (form.preferred) {
    number(prefix[1], form.number);
  } else {
    none(prefix[1]);
  }
  text(prefix[2], modeSetText(s.acs, wideband, &setTexts->acs));
  text(prefix[3], modeSetText(s.scs, wideband, &setTexts->scs));
  number(prefix[4], s.macs);
  text(prefix[5], s.om != 0 ? "y" : "n");
}
void RecordFields::addSet(std::string_view name, bool has, ModeSet set, bool wideband,
                          char (&setText)[8]) {
  textOrNone(name, has, has ? modeSetText(set, wideband, &setText) : std::string_view());
}

void writeCsvHeader(Output& output, bool withTrace) {
  const RunRecord empty{
      {}, 0, 1, {}, Refusal::none, {}, {}, {}, nullptr, {}, Verdict::notPossible, false, {}};
  writeHeader(output, RecordFormat::csv, RecordFields(empty, withTrace));
}

void writeRecord(Output& output, RecordFormat format, const RunRecord& record, bool withTrace) {
  writeFields(output, format, RecordFields(record, withTrace));
}

}  // namespace tfo
