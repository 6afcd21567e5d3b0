// SPDX-License-Identifier: Apache-2.0
// The result table, built in a fixed buffer from a row template.
#include "print/table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "decide/names.h"
#include "decide/pair_classes.h"

namespace tfo {

namespace {

// A text of fixed length: copied without a call.
template <std::size_t Size>
char* append(char* at, const char (&text)[Size]) {
  return std::copy_n(text, Size - 1, at);
}

// MACS is a digit in every table; to_chars for anything else.
char* appendNumber(char* at, std::int32_t number) {
  if (number >= 0 && number <= 9) {
    *at = static_cast<char>('0' + number);
    return at + 1;
  }
  return std::to_chars(at, at + 11, number).ptr;
}

// The table's first lines up to the local MACS, by (local type, distant
// type): both names are of one width, so each is one copy of fixed length.
constexpr std::string_view headParts[] = {"\n\t", "\t\t\t\t", "\n\tMACS = "};
constexpr std::size_t headSize =
    headParts[0].size() + headParts[1].size() + headParts[2].size() + 2 * codecNameWidth;
using TableHead = std::array<char, 48>;
static_assert(headSize <= std::tuple_size_v<TableHead>);
constexpr auto tableHeads = [] {
  std::array<std::array<TableHead, codecTypeCount>, codecTypeCount> heads{};
  for (int local = 0; local < codecTypeCount; ++local) {
    for (int distant = 0; distant < codecTypeCount; ++distant) {
      char* at = heads[local][distant].data();
      for (const std::string_view part :
           {headParts[0], codecNames[local], headParts[1], codecNames[distant], headParts[2]})
        at = std::copy(part.begin(), part.end(), at);
    }
  }
  return heads;
}();

// The OM line and the column header, by (local OM, distant OM).
constexpr std::string_view omTexts[2][2] = {
    {"\n\tOM   = no\t\t\t\tOM   = no\n\n\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS\n",
     "\n\tOM   = no\t\t\t\tOM   = yes\n\n\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS\n"},
    {"\n\tOM   = yes\t\t\t\tOM   = no\n\n\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS\n",
     "\n\tOM   = yes\t\t\t\tOM   = yes\n\n\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS\n"},
};

// The same, each in 64 bytes, so that its copy has a fixed length.
struct OmLine {
  std::array<char, 64> text;
  std::size_t size;
};
constexpr auto omLines = [] {
  std::array<std::array<OmLine, 2>, 2> lines{};
  for (int local = 0; local < 2; ++local) {
    for (int distant = 0; distant < 2; ++distant) {
      const std::string_view text = omTexts[local][distant];
      std::copy(text.begin(), text.end(), lines[local][distant].text.begin());
      lines[local][distant].size = text.size();
    }
  }
  return lines;
}();

// A mode row is its name, then a TAB and a mark for each of the seven sets,
// then the line end.
constexpr std::size_t tableColumns = 7;
constexpr std::size_t rowMarksSize = 2 * tableColumns + 1;
// Sixteen bytes, one copy: the last is written over by the next row.
using RowMarks = std::array<char, 16>;

// The marks of a row and its line end, indexed by seven bits: bit k is set
// when the set of column k holds the row's mode.
constexpr auto rowMarks = [] {
  std::array<RowMarks, 1 << tableColumns> marks{};
  for (std::size_t held = 0; held < marks.size(); ++held) {
    for (std::size_t k = 0; k < tableColumns; ++k) {
      marks[held][2 * k] = '\t';
      marks[held][2 * k + 1] = (held >> k & 1) != 0 ? 'x' : '-';
    }
    marks[held][2 * tableColumns] = '\n';
  }
  return marks;
}();

// Each set spread over eight bytes, byte b holding bit b of the set: shifted
// by k and ORed together, they give every row's seven bits at once: half
// the time of testing each mark (bench tableRows).
constexpr auto spreadBits = [] {
  std::array<std::uint64_t, 256> spread{};
  for (unsigned set = 0; set < spread.size(); ++set) {
    for (unsigned bit = 0; bit < 8; ++bit) {
      if ((set >> bit & 1) != 0) spread[set] |= std::uint64_t{1} << (8 * bit);
    }
  }
  return spread;
}();

template <std::size_t NameWidth>
using RowName = std::array<char, NameWidth>;
// Highest mode first.
constexpr RowName<4> amrRowNames[] = {
    {'1', '2', '.', '2'}, {'1', '0', '.', '2'}, {'7', '.', '9', '5'}, {'7', '.', '4', '0'},
    {'6', '.', '7', '0'}, {'5', '.', '9', '0'}, {'5', '.', '1', '5'}, {'4', '.', '7', '5'}};
constexpr RowName<5> wbRowNames[] = {{'2', '3', '.', '8', '5'},
                                     {'1', '5', '.', '8', '5'},
                                     {'1', '2', '.', '6', '5'},
                                     {' ', '8', '.', '8', '5'},
                                     {' ', '6', '.', '6', '0'}};

template <std::size_t Rows, std::size_t NameWidth>
char* appendRows(char* at, const RowName<NameWidth> (&names)[Rows],
                 const ModeSet (&columns)[tableColumns]) {
  std::uint64_t held = 0;
  for (std::size_t k = 0; k < tableColumns; ++k) held |= spreadBits[columns[k]] << k;
  for (std::size_t row = 0; row < Rows; ++row) {
    const std::size_t bit = Rows - 1 - row;
    at = std::copy_n(names[row].begin(), NameWidth, at);
    const RowMarks& marks = rowMarks[held >> (8 * bit) & 0x7F];
    std::copy(marks.begin(), marks.end(), at);
    at += rowMarksSize;
  }
  return at;
}

}  // namespace

char* writeTable(const TfoConfig* c, char* at) {
  const PairClass kind = pairClass(c->l_Type, c->d_Type);
  const bool wideband = isWideband(kind);
  if (!wideband && kind != PairClass::amr && kind != PairClass::umtsAmr) return at;
  // The pair's class is a table's: both types are of the twelve.
  const TableHead& head = tableHeads[c->l_Type][c->d_Type];
  std::memcpy(at, head.data(), sizeof head);  // the room holds it: it is counted in full
  at += headSize;
  at = appendNumber(at, c->l_MACS);
  at = append(at, "\t\t\t\tMACS = ");
  at = appendNumber(at, c->d_MACS);
  const OmLine& om = omLines[c->l_OM != 0][c->d_OM != 0];
  std::memcpy(at, om.text.data(), sizeof om.text);  // the room holds it: it is counted in full
  at += om.size;
  const ModeSet columns[tableColumns] = {c->l_SCS, c->l_ACS, c->iACS, c->oACS,
                                         c->cSCS,  c->d_ACS, c->d_SCS};
  return wideband ? appendRows(at, wbRowNames, columns) : appendRows(at, amrRowNames, columns);
}

std::size_t formatTable(const TfoConfig* c, char* into) {
  return static_cast<std::size_t>(writeTable(c, into) - into);
}

}  // namespace tfo
