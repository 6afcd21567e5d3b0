// SPDX-License-Identifier: Apache-2.0
// Records a program can read: one for each line that is a pair or a
// refusal, as CSV (RFC 4180, with a header row) or as JSON Lines, written by
// the general writer from the fields of the line's one record (RunRecord).
#pragma once

#include <string_view>

#include "output/output.h"
#include "print/record_writer.h"
#include "tfo/tfo.h"

namespace tfo {

// The fields of a line's record, in their order: those of the record, or
// texts of this object's own.
class RecordFields : public FieldList {
 public:
  RecordFields(const RunRecord& r, bool withTrace);

 private:
  struct SideFieldsText {
    char acs[8], scs[8];
  };
  void addSide(const RunRecord& r, Side which, SideFieldsText* setTexts);
  void addSet(std::string_view name, bool has, ModeSet set, bool wideband, char (&setText)[8]);

  SideFieldsText local_, distant_;
  char sets_[3][8];
};

// The header row of the CSV records; with the trace column for tfo-explain.
void writeCsvHeader(Output& output, bool withTrace);
// One record, on one line of standard output.
void writeRecord(Output& output, RecordFormat format, const RunRecord& record, bool withTrace);

}  // namespace tfo
