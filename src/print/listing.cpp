// SPDX-License-Identifier: Apache-2.0
// The listings of --list and --matrix, as aligned text or as records.
#include "print/listing.h"

#include <string>

#include "decide/names.h"
#include "output/output.h"
#include "print/notes.h"
#include "read/keywords.h"
#include "read/presets.h"

namespace tfo {

namespace {

// Indexed in writeTypeList() by the numeric value of familyOf(type), so the words must stand in
// the order of Family's enumerators, and a new family needs its word here.
constexpr std::string_view familyNames[] = {"none", "AMR", "AMR-WB", "GSM"};

// The text padded with blanks to the width, or followed by one blank.
void putPadded(Output& out, std::string_view text, std::size_t width) {
  out.write(text);
  // The fallback of one blank keeps columns apart when a text fills or passes its width: 10
  // characters in a width of 13 get three blanks, 13 or more get one, and the rest of that row
  // shifts right.
  const std::size_t fill = text.size() < width ? width - text.size() : 1;
  for (std::size_t i = 0; i < fill; ++i) out.write(" ");
}

// Unlike putPadded(), this adds no separator: a number as wide as the column or wider is written
// whole with no blank before it, so callers choose a width with room to spare.
void putRightAligned(Output& out, long number, std::size_t width) {
  const std::string digits = std::to_string(number);
  for (std::size_t i = digits.size(); i < width; ++i) out.write(" ");
  out.write(digits);
}

// The numbers a type accepts, one by one: "0,1,2,3,4,5,8,9,10".
std::string numberList(CodecType type) {
  std::string list;
  const PreferredNumbers accepted = preferredNumbers(type);
  for (int i = 0; i < accepted.count; ++i) {
    // The comma goes before each number but the first, so a type that accepts none gives an empty
    // string.
    if (i > 0) list += ',';
    list += std::to_string(accepted.numbers[i]);
  }
  return list;
}

// The numbers a type accepts, as ranges: "0-5, 8-10".
std::string numberRanges(CodecType type) {
  NoteText ranges;
  addNumberRanges(type, &ranges);
  return std::string(ranges.view());
}

// Keeps the order of allKeywords() and leaves out the type's main keyword, which has a column of
// its own. The result is empty when a type has no other spelling.
std::string otherKeywords(CodecType type) {
  std::string words;
  for (const Keyword& keyword : allKeywords()) {
    if (keyword.type != type || keyword.word == codecKeyword(type)) continue;
    if (!words.empty()) words += " ";
    words += keyword.word;
  }
  return words;
}

}  // namespace

// Both forms take their values from the same helpers. The text widths of the heading (13, 8, 19)
// are repeated in the rows and must change together with them.
void writeTypeList(Output& out, RecordFormat format) {
  if (format == RecordFormat::text) {
    putPadded(out, "type", 13);
    putPadded(out, "family", 8);
    putPadded(out, "preferred numbers", 19);
    out.write("also written\n");
  }
  // Walks the enum by number, which needs CodecType's values to run from 0 to codecTypeCount - 1
  // without a gap.
  for (int t = 0; t < codecTypeCount; ++t) {
    const auto type = static_cast<CodecType>(t);
    const std::string_view family = familyNames[static_cast<int>(familyOf(type))];
    const std::string ranges = numberRanges(type), also = otherKeywords(type);
    if (format == RecordFormat::text) {
      putPadded(out, codecKeyword(type), 13);
      putPadded(out, family, 8);
      // With no other keyword the ranges end the line, so they go out unpadded and leave no
      // trailing blanks.
      if (also.empty()) {
        out.write(ranges);
      } else {
        putPadded(out, ranges, 19);
        out.write(also);
      }
      out.write("\n");
      continue;
    }
    FieldList fields;
    fields.text("type", codecKeyword(type));
    fields.text("family", family);
    fields.text("numbers", ranges);
    fields.text("also", also);
    // A named local, alive until after writeFields(), so the text is still there if the field only
    // refers to it.
    const std::string list = numberList(type);
    fields.numbers("number_list", list);
    // One header serves all records because each type adds the same fields in the same order.
    if (t == 0) writeHeader(out, format, fields);
    writeFields(out, format, fields);
  }
}

void writePresetList(Output& out, CodecType type, RecordFormat format) {
  const bool wideband = familyOf(type) == Family::amrWb;
  const PreferredNumbers accepted = preferredNumbers(type);
  if (format == RecordFormat::text) {
    out.write("preferred configurations of ");
    out.write(codecKeyword(type));
    // The heading is spaced by hand to fit the rows below: 6 + 2 for the number, 10 and 10 for the
    // sets, 4 + 2 for the MACS, 4 for the OM. A changed width needs a changed heading.
    out.write("\n\nnumber  ACS       SCS       MACS  OM  modes of the ACS\n");
  }
  for (int i = 0; i < accepted.count; ++i) {
    SideConfig row;
    presetRow(type, accepted.numbers[i], &row);
    // Buffers for modeSetText(), declared in the loop body so that they outlive the last use of
    // the texts made with them.
    char acs[8], scs[8];
    const std::string_view acsText = modeSetText(row.acs, wideband, &acs);
    const std::string_view scsText = modeSetText(row.scs, wideband, &scs);
    const std::string_view om = row.om != 0 ? "y" : "n";
    const std::string modes =
        familyOf(type) == Family::gsm ? "" : modeNames(row.acs, wideband, " ");
    if (format == RecordFormat::text) {
      putRightAligned(out, accepted.numbers[i], 6);
      out.write("  ");
      putPadded(out, acsText, 10);
      putPadded(out, scsText, 10);
      putRightAligned(out, row.macs, 4);
      out.write("  ");
      putPadded(out, om, 4);
      // Empty modes show as a dash in the text, while the record below keeps the field empty.
      out.write(modes.empty() ? "-" : modes);
      out.write("\n");
      continue;
    }
    FieldList fields;
    fields.text("type", codecKeyword(type));
    fields.number("number", accepted.numbers[i]);
    fields.text("acs", acsText);
    fields.text("scs", scsText);
    fields.number("macs", row.macs);
    fields.text("om", om);
    fields.text("modes", modes);
    if (i == 0) writeHeader(out, format, fields);
    writeFields(out, format, fields);
  }
}

// Records give one entry for each pair, row by row, and return early; the text form hands the same
// verdicts to writeKindGrid(), which shows their kinds alone.
void writeMatrix(Output& out, CodecType local, CodecType distant, RecordFormat format) {
  const PreferredMatrix matrix = preferredMatrix(local, distant);
  if (format != RecordFormat::text) {
    for (int i = 0; i < matrix.local.count; ++i) {
      for (int j = 0; j < matrix.distant.count; ++j) {
        const Verdict verdict = matrix.verdicts[i][j];
        FieldList fields;
        fields.text("local", codecKeyword(local));
        fields.number("local_number", matrix.local.numbers[i]);
        fields.text("distant", codecKeyword(distant));
        fields.number("distant_number", matrix.distant.numbers[j]);
        fields.text(recordFieldName(RecordField::verdict), verdictId(verdict));
        fields.text(recordFieldName(RecordField::kind), verdictKindId(verdictKind(verdict)));
        if (i == 0 && j == 0) writeHeader(out, format, fields);
        writeFields(out, format, fields);
      }
    }
    return;
  }
  out.write(codecKeyword(local));
  out.write(" (rows) with ");
  out.write(codecKeyword(distant));
  out.write(" (columns), each pair of preferred configurations:\n\n");
  // Only the first count entries of numbers are in use, so the copy stops there instead of at the
  // array's end.
  const std::vector<long> rows(matrix.local.numbers.begin(),
                               matrix.local.numbers.begin() + matrix.local.count);
  const std::vector<long> columns(matrix.distant.numbers.begin(),
                                  matrix.distant.numbers.begin() + matrix.distant.count);
  // The callback gets positions in the two label lists, not the configuration numbers, which may
  // skip values.
  writeKindGrid(out, rows, columns, [&matrix](std::size_t i, std::size_t j) {
    return verdictKind(matrix.verdicts[i][j]);
  });
}

void writeKindGrid(Output& out, const std::vector<long>& rows, const std::vector<long>& columns,
                   const std::function<VerdictKind(std::size_t, std::size_t)>& kindAt) {
  long largest = 0;
  for (const long label : rows) largest = std::max(largest, label);
  for (const long label : columns) largest = std::max(largest, label);
  // One blank more than the longest label, and at least 3: a largest label of 15 gives 3, one of
  // 1000 gives 5. The same width serves row labels, column labels and cells, which keeps symbols
  // under the last digit of their column's label.
  const std::size_t width = std::max<std::size_t>(3, std::to_string(largest).size() + 1);
  const std::string gap(width - 1, ' ');
  // Blanks over the row labels: their width and the two blanks that follow each of them.
  out.write(std::string(width + 2, ' '));
  for (const long label : columns) putRightAligned(out, label, width);
  out.write("\n");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    putRightAligned(out, rows[i], width);
    out.write("  ");
    for (std::size_t j = 0; j < columns.size(); ++j) {
      out.write(gap);
      const char symbol = verdictKindSymbol(kindAt(i, j));
      out.write({&symbol, 1});
    }
    out.write("\n");
  }
  out.write("\n");
  // The legend names each kind, whether or not the grid holds it, so it is the same for all grids.
  for (int k = 0; k < verdictKindCount; ++k) {
    const auto kind = static_cast<VerdictKind>(k);
    const char symbol[4] = {' ', ' ', verdictKindSymbol(kind), ' '};
    out.write({symbol, sizeof symbol});
    out.write(verdictKindWords(kind));
    out.write("\n");
  }
}

// Runs writeMatrix() on an output in memory, so the string holds the same bytes that a stream
// would get.
std::string matrixText(CodecType local, CodecType distant, RecordFormat format) {
  return writtenText([&](Output& output) { writeMatrix(output, local, distant, format); });
}

}  // namespace tfo
