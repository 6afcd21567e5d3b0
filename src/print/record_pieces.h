// SPDX-License-Identifier: Apache-2.0
// A line's record written from fixed pieces: the fields' keys and the fields
// that follow from a verdict, a refusal, a side's type or OM, or a set, made
// once for a run by the general writer, so that they are escaped and quoted
// as it does; the usual record is then copied together from them (bench
// lineRecords: 54 against 418 us for 1,024 records, medians of 11).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "output/output.h"
#include "print/records.h"
#include "tfo/tfo.h"

namespace tfo {

// The constant pieces of the line records of one format, made once for a
// run by the writer above, so that they are escaped and quoted as it does:
// the fields' keys, and the fields that follow from a verdict, a refusal, a
// side's type or OM, or a set, in one text with room to copy past each.
struct RecordPieces {
  struct Piece {
    std::uint32_t offset, size;
  };
  static constexpr std::size_t paddingBytes = 32;

  explicit RecordPieces(RecordFormat format);

  bool json;
  std::string arena;
  // By AMR and AMR-WB, then set: a set's key and its text, quoted for JSON.
  using SetPieces = std::array<std::array<Piece, 256>, 2>;

  Piece start, line, input, acceptedMessage, null, column, label, note, end;
  Piece noSidesOrVerdict;  // a refused line's side, verdict and set fields
  Piece noSets;            // iACS, oACS and cSCS as none
  Piece plainEnd;          // column 1, no label, no note, and the record's end
  std::array<Piece, refusalCount> refusedMessage, refusalFields;
  std::array<std::array<Piece, codecTypeCount>, 2> typeAndNumber;  // by side, then type
  std::array<SetPieces, 2> acsAndScsKey;          // by side: the ACS, then the SCS's key
  std::array<SetPieces, 2> scsAndMacsKey;         // by side: the SCS's text, then the MACS's key
  std::array<SetPieces, 3> resultSets;            // iACS, oACS, cSCS
  std::array<std::array<Piece, 2>, 2> om;         // by side, then OM
  std::array<Piece, verdictCount> verdictFields;  // verdict, kind and text
  std::array<Piece, verdictCount> verdictLineFields;  // refusal (none) and verdict_line
  std::string_view checkedSource;  // the latest record's source, and whether it is plain
  bool sourcePlain = false;

 private:
  Piece add(std::initializer_list<std::string_view> parts);
  Piece add(std::string_view text) { return add({text}); }
};

// One line's record, written straight into the output from the pieces, its
// texts from the input escaped or quoted where they need it; false, with
// nothing written, for a record with a trace or a source name that needs
// escaping: writeRecord then writes it.
bool writeRecordFast(Output& output, RecordPieces& pieces, const RunRecord& record);

}  // namespace tfo
