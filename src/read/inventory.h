// SPDX-License-Identifier: Apache-2.0
// A network's inventory (its named configurations, each a side as the
// console's lines give it, with the calls it carries) and its traffic (the
// calls between pairs of names), read from lines or CSV. Pure: the text in,
// the entries and the faults of bad lines out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "read/line_words.h"
#include "read/reader.h"
#include "tfo/tfo.h"

namespace tfo {

// One named configuration.
struct InventoryEntry {
  std::string name;
  PairSide side;
  SideForm form;
  std::string items;   // the side as a line gives it: "FR_AMR 12", "FR_AMR x--x-x-x xxxxxxxx 4 y"
  std::int64_t calls;  // in millionths of a call
  long line;
};

// The calls between two names, by their places in the inventory.
struct TrafficEntry {
  std::size_t local, distant;
  std::int64_t calls;  // in millionths of a call
};

// What is wrong with a line of an inventory or a traffic file.
enum class LineFault : std::uint8_t {
  notALine,     // the line fits no format of its file
  badName,      // a NAME that is no name (its characters, or a keyword)
  nameTwice,    // a NAME given before (other: that line)
  badCalls,     // calls that are no number of 0 or more
  badSide,      // the side is refused as the console refuses it (pairLine, the line read)
  unknownName,  // a traffic line names no configuration of the inventory
  pairTwice,    // a traffic line gives a pair of names given before (other: that line)
  badCsv,       // a CSV row that is not one (value: what is wrong)
  badHeader,    // a CSV header that names none of the columns, or one twice
  extraWords,   // words after the side that are no calls=N (value: them)
  crLineEnds,   // the file's lines end in CR alone: it is refused whole
  nulByte,      // the line holds a NUL byte: the file is no text, read no further
  callsPast,    // the line's calls bring the file's past 2,000,000,000,000
};

struct InventoryFault {
  long line;
  LineFault fault;
  std::string value;     // the word at fault, where there is one
  long other = 0;        // the line it was given on before
  std::string pairLine;  // for badSide: a console line whose local or distant side is the side
  // For badSide, how the reading of pairLine refused it: its items as places
  // in pairLine (refusedLine() gives them as views), and the pair as far as
  // its sides were settled, for the refusal's words and note.
  ScannedLine scanned{};
  std::array<std::uint8_t, 10> itemAt{};
  TfoConfig pair{};
};

// The refused side's line as it was read, its items pointing into the
// fault's pairLine.
ScannedLine refusedLine(const InventoryFault& fault);

// The faults of a file: the first ones kept whole, the others only counted,
// so that a file of bad lines takes no more memory than its first ones.
class Faults {
 public:
  static constexpr std::size_t kept = 100;
  void push_back(InventoryFault fault) {
    if (list_.size() < kept) list_.push_back(std::move(fault));
    ++count_;
  }
  bool empty() const { return count_ == 0; }
  std::size_t count() const { return count_; }
  const std::vector<InventoryFault>& list() const { return list_; }

 private:
  std::vector<InventoryFault> list_;
  std::size_t count_ = 0;
};

// An inventory read: its entries in order, and its faults.
struct Inventory {
  std::vector<InventoryEntry> entries;
  Faults faults;
};

Inventory readInventory(std::string_view text);
// The traffic between the inventory's names; its faults appended to faults.
std::vector<TrafficEntry> readTraffic(std::string_view text, const Inventory& inventory,
                                      Faults* faults);

}  // namespace tfo
