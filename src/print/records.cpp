// SPDX-License-Identifier: Apache-2.0
// The fields of a line's record, in one order for both formats.
#include "print/records.h"

#include <array>
#include <string>

#include "decide/names.h"
#include "decide/verdicts.h"

namespace tfo {

namespace {
using F = RecordField;
}  // namespace

// The order of these calls is the order of the CSV columns and JSON keys, and writeCsvHeader()
// takes its names from the same constructor. So each path must add the same fields in the same
// order, with none where a value is missing: a field left out for refused lines would shift their
// later columns. RecordPieces lays out its pieces in this order too.
RecordFields::RecordFields(const RunRecord& r, bool withTrace) {
  text(recordFieldName(F::source), r.source);
  number(recordFieldName(F::line), r.line);
  text(recordFieldName(F::input), r.input);
  truth(recordFieldName(F::accepted), r.pair != nullptr);
  text(recordFieldName(F::message), refusalMessage(r.refusal));
  text(recordFieldName(F::ignored), r.ignored);
  const TfoConfig* c = r.pair;
  addSide(r, Side::local, c == nullptr ? nullptr : &local_);
  addSide(r, Side::distant, c == nullptr ? nullptr : &distant_);
  textOrNone(recordFieldName(F::verdict), c != nullptr, verdictId(r.verdict));
  text(recordFieldName(F::kind),
       c != nullptr ? verdictKindId(verdictKind(r.verdict)) : refusedKindId);
  textOrNone(recordFieldName(F::text), c != nullptr, verdictText(r.verdict));
  const bool hasSets = c != nullptr && r.computedSets;
  const bool wideband = hasSets && familyOf(c->l_Type) == Family::amrWb;
  // The arguments are evaluated before addSet() looks at has, so a refused line's null pair needs
  // its own test here.
  addSet(recordFieldName(F::iAcs), hasSets, c == nullptr ? 0 : c->iACS, wideband, sets_[0]);
  addSet(recordFieldName(F::oAcs), hasSets, c == nullptr ? 0 : c->oACS, wideband, sets_[1]);
  addSet(recordFieldName(F::cScs), hasSets, c == nullptr ? 0 : c->cSCS, wideband, sets_[2]);
  textOrNone(recordFieldName(F::refusal), c == nullptr, refusalId(r.refusal));
  textOrNone(recordFieldName(F::verdictLine), c != nullptr, verdictLineText(r.verdict));
  number(recordFieldName(F::column), r.column);
  textOrNone(recordFieldName(F::label), !r.label.empty(), r.label);
  textOrNone(recordFieldName(F::note), !r.note.empty(), r.note);
  // Whether the field exists depends on withTrace, not on the record, so header and rows keep the
  // same columns.
  if (withTrace) textOrNone(recordFieldName(F::trace), c != nullptr, r.trace);
}

// A null setTexts marks a refused line, whose r.pair must not be read; otherwise r.pair has to be
// set.
void RecordFields::addSide(const RunRecord& r, Side which, SideFieldsText* setTexts) {
  const auto name = [which](int item) { return recordFieldName(sideField(which, item)); };
  if (setTexts == nullptr) {
    for (int item = 0; item < sideFieldCount; ++item) none(name(item));
    return;
  }
  const PairSide s = side(*r.pair, which);
  const bool wideband = familyOf(s.type) == Family::amrWb;
  text(name(0), codecKeyword(s.type));
  const SideForm& form = r.forms[static_cast<std::size_t>(which)];
  if (form.preferred) {
    number(name(1), form.number);
  } else {
    none(name(1));
  }
  // Fields keep views, not copies, so each set needs characters of its own that last until the
  // record is written.
  text(name(2), modeSetText(s.acs, wideband, &setTexts->acs));
  text(name(3), modeSetText(s.scs, wideband, &setTexts->scs));
  number(name(4), s.macs);
  text(name(5), s.om != 0 ? "y" : "n");
}
void RecordFields::addSet(std::string_view name, bool has, ModeSet set, bool wideband,
                          char (&setText)[8]) {
  textOrNone(name, has, has ? modeSetText(set, wideband, &setText) : std::string_view());
}

void writeCsvHeader(Output& output, bool withTrace) {
  // With a null pair this takes the refused line's path; writeHeader() needs the names alone.
  const RunRecord empty{
      {}, 0, 1, {}, Refusal::none, {}, {}, {}, nullptr, {}, Verdict::notPossible, false, {}};
  writeHeader(output, RecordFormat::csv, RecordFields(empty, withTrace));
}

void writeRecord(Output& output, RecordFormat format, const RunRecord& record, bool withTrace) {
  writeFields(output, format, RecordFields(record, withTrace));
}

}  // namespace tfo
