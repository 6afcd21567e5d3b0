// SPDX-License-Identifier: Apache-2.0
// The listings of --list and --matrix, as aligned text or as records.
#include "listing.h"

#include <string>

#include "keywords.h"
#include "matrix.h"
#include "output.h"
#include "presets.h"
#include "trace.h"

namespace tfo {

namespace {

// Writes three listings, as text through writeOut or as records through a RecordWriter. The type
// and preset lists work out the cells of a row once and then branch on the format; the matrix
// branches at the start, as its text form is a grid and its records are one per pair. Column
// widths are repeated in headings and rows and must change together. The family names are indexed
// by the numeric value of Family, so their order has to follow that enumeration.
constexpr std::string_view familyNames[] = {"none", "AMR", "AMR-WB", "GSM"};

// The text padded with blanks to the width, or followed by one blank.
void putPadded(std::string_view text, std::size_t width) {
  writeOut(text);
  // A text as wide as its column or wider still gets one blank, so neighbouring cells do not run
  // together: at width 8 "AMR-WB" gets two blanks, and a text of eight characters gets one.
  const std::size_t fill = text.size() < width ? width - text.size() : 1;
  for (std::size_t i = 0; i < fill; ++i) writeOut(" ");
}

void putRightAligned(long number, std::size_t width) {
  const std::string digits = std::to_string(number);
  for (std::size_t i = digits.size(); i < width; ++i) writeOut(" ");
  writeOut(digits);
}

// The numbers a type accepts, as ranges: "0-5, 8-10"; a GSM type takes any
// number up to 15.
std::string numberRanges(CodecType type) {
  SideConfig row;
  // Asks with -1, a number preferredNumbers does not try; a type that accepts it gets the fixed
  // wording instead of a list.
  if (presetRow(type, -1, &row)) return "any up to 15";
  const PreferredNumbers accepted = preferredNumbers(type);
  std::string text;
  for (int i = 0; i < accepted.count;) {
    int last = i;
    // Extends the run while the next number is one higher, relying on the ascending order in which
    // preferredNumbers collects them. Numbers 0, 1, 2, 5 give last = 2 and "0-2", then i = 3 and
    // ", 5". The bound is tested first, so the final entry is not compared with one beyond the
    // count.
    while (last + 1 < accepted.count && accepted.numbers[last + 1] == accepted.numbers[last] + 1)
      ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(accepted.numbers[i]);
    if (last > i) text += "-" + std::to_string(accepted.numbers[last]);
    i = last + 1;
  }
  return text;
}

std::string otherKeywords(CodecType type) {
  std::string words;
  for (const Keyword& keyword : allKeywords()) {
    if (keyword.type != type || keyword.word == codecKeyword(type)) continue;
    if (!words.empty()) words += " ";
    words += keyword.word;
  }
  return words;
}

std::string modeWords(ModeSet set, bool wideband) {
  std::string words;
  // Goes from bit 0x80 down to 0x01, so the highest mode comes first, and ends when the shift
  // leaves 0. A set of 0x90 gives the word for 0x80, a blank, then the word for 0x10.
  for (unsigned mode = 0x80; mode != 0; mode >>= 1) {
    if ((set & mode) == 0) continue;
    if (!words.empty()) words += " ";
    words += modeOf(static_cast<ModeSet>(mode), wideband);
  }
  return words;
}

}  // namespace

void writeTypeList(OutputFormat format) {
  if (format == OutputFormat::text) {
    putPadded("type", 13);
    putPadded("family", 8);
    putPadded("preferred numbers", 19);
    writeOut("also written\n");
  }
  RecordWriter record(format);
  record.header({"type", "family", "numbers", "also"});
  for (int t = 0; t < codecTypeCount; ++t) {
    const auto type = static_cast<CodecType>(t);
    const std::string_view family = familyNames[static_cast<int>(familyOf(type))];
    const std::string ranges = numberRanges(type), also = otherKeywords(type);
    if (format == OutputFormat::text) {
      putPadded(codecKeyword(type), 13);
      putPadded(family, 8);
      // With nothing to follow, the ranges go out unpadded and the line gets no trailing blanks.
      if (also.empty()) {
        writeOut(ranges);
      } else {
        putPadded(ranges, 19);
        writeOut(also);
      }
      writeOut("\n");
      continue;
    }
    record.begin();
    record.text("type", codecKeyword(type));
    record.text("family", family);
    record.text("numbers", ranges);
    record.text("also", also);
    record.end();
  }
}

void writePresetList(CodecType type, OutputFormat format) {
  const bool wideband = familyOf(type) == Family::amrWb;
  const PreferredNumbers accepted = preferredNumbers(type);
  if (format == OutputFormat::text) {
    writeOut("preferred configurations of ");
    writeOut(codecKeyword(type));
    writeOut("\n\nnumber  ACS       SCS       MACS  OM  modes of the ACS\n");
  }
  RecordWriter record(format);
  record.header({"type", "number", "acs", "scs", "macs", "om", "modes"});
  for (int i = 0; i < accepted.count; ++i) {
    SideConfig row;
    // The result needs no test: preferredNumbers kept just the numbers for which presetRow
    // succeeded with this type.
    presetRow(type, accepted.numbers[i], &row);
    char acs[8], scs[8];
    const std::string_view acsText = modeSetText(row.acs, wideband, &acs);
    const std::string_view scsText = modeSetText(row.scs, wideband, &scs);
    const std::string_view om = row.om != 0 ? "y" : "n";
    // GSM types get no mode words: the record field is then empty, and the text form shows "-".
    const std::string modes = familyOf(type) == Family::gsm ? "" : modeWords(row.acs, wideband);
    if (format == OutputFormat::text) {
      putRightAligned(accepted.numbers[i], 6);
      writeOut("  ");
      putPadded(acsText, 10);
      putPadded(scsText, 10);
      putRightAligned(row.macs, 4);
      writeOut("  ");
      putPadded(om, 4);
      writeOut(modes.empty() ? "-" : modes);
      writeOut("\n");
      continue;
    }
    record.begin();
    record.text("type", codecKeyword(type));
    record.number("number", accepted.numbers[i]);
    record.text("acs", acsText);
    record.text("scs", scsText);
    record.number("macs", row.macs);
    record.text("om", om);
    record.text("modes", modes);
    record.end();
  }
}

void writeMatrix(CodecType local, CodecType distant, OutputFormat format) {
  const PreferredMatrix matrix = preferredMatrix(local, distant);
  if (format != OutputFormat::text) {
    RecordWriter record(format);
    record.header({"local", "local_number", "distant", "distant_number", "verdict", "kind"});
    for (int i = 0; i < matrix.local.count; ++i) {
      for (int j = 0; j < matrix.distant.count; ++j) {
        // Verdicts are indexed by position in the two number lists, not by configuration number:
        // if the accepted numbers were 0, 2, 5, number 5 would be at index 2.
        const Verdict verdict = matrix.verdicts[i][j];
        record.begin();
        record.text("local", codecKeyword(local));
        record.number("local_number", matrix.local.numbers[i]);
        record.text("distant", codecKeyword(distant));
        record.number("distant_number", matrix.distant.numbers[j]);
        record.text("verdict", verdictId(verdict));
        record.text("kind", verdictKindId(verdictKind(verdict)));
        record.end();
      }
    }
    return;
  }
  writeOut(codecKeyword(local));
  writeOut(" (rows) with ");
  writeOut(codecKeyword(distant));
  // The five blanks at the end span the row label, a number three wide and two blanks, so that the
  // column numbers stand over their symbols.
  writeOut(" (columns), each pair of preferred configurations:\n\n     ");
  for (int j = 0; j < matrix.distant.count; ++j) putRightAligned(matrix.distant.numbers[j], 3);
  writeOut("\n");
  for (int i = 0; i < matrix.local.count; ++i) {
    putRightAligned(matrix.local.numbers[i], 3);
    writeOut("  ");
    for (int j = 0; j < matrix.distant.count; ++j) {
      // Three characters to match the column width, without a terminating zero, so the length has
      // to be passed along.
      const char symbol[3] = {' ', ' ', verdictKindSymbol(verdictKind(matrix.verdicts[i][j]))};
      writeOut({symbol, sizeof symbol});
    }
    writeOut("\n");
  }
  writeOut("\n");
  for (int k = 0; k < verdictKindCount; ++k) {
    const auto kind = static_cast<VerdictKind>(k);
    const char symbol[4] = {' ', ' ', verdictKindSymbol(kind), ' '};
    writeOut({symbol, sizeof symbol});
    writeOut(verdictKindWords(kind));
    writeOut("\n");
  }
}

}  // namespace tfo
