// SPDX-License-Identifier: Apache-2.0
// Reading one line: the commands, the three line formats, and the sides of
// a pair looked up and checked. Pure: nothing is read or printed here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "read/keywords.h"
#include "read/scanner.h"
#include "tfo/tfo.h"

namespace tfo {

// What a call of getInputData carries from line to line: whether the latest
// line that had a token was a comment.
struct LineContext {
  bool afterComment = false;
};

// The format of a pair: none for a line that holds no pair, one of the
// three a line gives (each valued by its count of items), or one that no
// line gives, only a record's fields: a local side by its sets beside an
// AMR-WB distant side by its number (a line gives that side by its number
// alone, and after an explicit local side the distant one by its sets),
// its seven items in that order.
enum class PairFormat { none = 0, fourItems = 4, sevenItems = 7, tenItems = 10, setsThenNumber };

// How many items the format reads, as ScannedLine::items holds them.
constexpr int itemCount(PairFormat format) {
  return format == PairFormat::setsThenNumber ? 7 : static_cast<int>(format);
}
// The place of a format that a line gives among the three, as they are tried.
constexpr int lineFormatIndex(PairFormat format) {
  return format == PairFormat::fourItems ? 0 : format == PairFormat::sevenItems ? 1 : 2;
}

// A line before its sides are settled.
struct ScannedLine {
  // accepted here: a pair in one of the formats, its sides not yet checked.
  LineKind kind;
  Refusal refusal;     // why, for LineKind::refused
  PairFormat format;   // the format the line fits; none where it fits none
  ScanItem items[10];  // the items of its format, pointing into the line
};

// The command or format of a line, with its items; the line is one read of
// the console: at most 254 characters, and what follows a NUL byte is not read.
void scanLine(std::string_view line, LineContext* context, ScannedLine* scanned);

// What the line holds after the items of its format, up to a NUL byte,
// without the white space around it; empty for a line without a format.
std::string_view ignoredText(const ScannedLine& scanned, std::string_view line);
// The label in what a line holds after its items: the words after a '#' that
// starts them, without the blanks after it; empty when they do not start so.
constexpr std::string_view labelOf(std::string_view ignored) {
  if (ignored.empty() || ignored.front() != '#') return {};
  ignored.remove_prefix(1);
  const std::size_t start = ignored.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view() : ignored.substr(start);
}

// How one side of a format is read: the item of its keyword and the column
// to look it up in, then a preferred number or the explicit items (ACS, SCS,
// MACS, OM) from the item first on.
struct SideItems {
  Side side;
  Column column;
  bool preferred;
  std::uint8_t keyword;
  std::uint8_t first;
  Refusal unknown;  // the refusal of a keyword not in the column
};

// The two sides of a pair's format, local first.
const SideItems* formatSides(PairFormat format);

// Where a refusal of one side lies: the refusal as its local twin, the side,
// and the items of the side in the line's format; items is null for a
// refusal of no side (the line fits no format, or was not refused).
struct RefusedPlace {
  Refusal asLocal;
  Side side;
  const SideItems* items;
};
RefusedPlace refusedPlace(const ScannedLine& line);

// The word of a refused line that its refusal is about (the keyword, the
// number, the set, the MACS or the OM), in the line; empty when none is.
std::string_view refusedWord(const ScannedLine& line);

// The preferred configuration number the side of a pair line was given by;
// false when the side was given explicitly.
bool preferredNumber(const ScannedLine& line, Side side, std::int32_t* number);
// How both sides of a pair line are given, local then distant.
std::array<SideForm, 2> sideForms(const ScannedLine& line);

// Both sides of a pair line, local first: the first refusal, or none.
Refusal pairRefusal(const ScannedLine& line, TfoConfig* config);

// The line scanned and, for a pair, its sides settled into the record; a
// refused pair is LineKind::refused with its refusal. The one reading of a
// line: the console, the library and the page all read through it.
void recogniseLine(std::string_view line, LineContext* context, TfoConfig* config,
                   ScannedLine* scanned);
inline ScannedLine recogniseLine(std::string_view line, LineContext* context, TfoConfig* config) {
  ScannedLine scanned;
  recogniseLine(line, context, config, &scanned);
  return scanned;
}

}  // namespace tfo
