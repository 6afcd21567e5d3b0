// SPDX-License-Identifier: Apache-2.0
// Reading an inventory and its traffic, a line at a time: the words of a
// line (or the fields of a CSV row), the name checked, the side read by the
// console's own reading of a line that holds it.
#include "read/inventory.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <unordered_map>

#include "read/csv_fields.h"
#include "read/keywords.h"
#include "read/line_input.h"
#include "read/scanner.h"

namespace tfo {

namespace {

// The most calls a network carries in all, so that exact sums of their
// products (in millionths) stay within 128 bits.
constexpr std::int64_t maxCalls = 2'000'000'000'000;

// The lines of a text, each without its line end (LF, or CR LF).
std::vector<std::string_view> linesOf(std::string_view text) {
  if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// A file whose lines end in CR alone (no LF, and a CR before more text),
// which would read as one line.
bool crLineEnds(std::string_view text) {
  const std::size_t cr = text.find('\r');
  return text.find('\n') == std::string_view::npos && cr != std::string_view::npos &&
         text.find_first_not_of('\r', cr) != std::string_view::npos;
}

// The words of a line, split at the console's white space, after those given.
void wordsOf(std::string_view line, std::vector<std::string_view>* words) {
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && classOf(line[at]) != CharClass::ordinary) ++at;
    const std::size_t start = at;
    while (at < line.size() && classOf(line[at]) == CharClass::ordinary) ++at;
    if (at > start) words->push_back(line.substr(start, at - start));
  }
}
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  wordsOf(line, &words);
  return words;
}

// A blank line, or a comment: its first word starts with ';'.
bool passedOver(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && classOf(line[at]) != CharClass::ordinary) ++at;
  return at == line.size() || line[at] == ';';
}

// A number of calls in millionths: digits, and a fraction of at most six
// if any; at most 15 significant digits, so that it is the value the digits
// say.
std::optional<std::int64_t> callsOf(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto digits = [](std::string_view part) {
    return !part.empty() &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(whole) || (point != std::string_view::npos && !digits(fraction))) return {};
  const std::string_view significant =
      whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
  if (significant.size() + fraction.size() > 15 || fraction.size() > 6) return {};
  std::int64_t number = 0;
  for (const char c : significant) number = number * 10 + (c - '0');
  if (number > maxCalls) return {};
  for (std::size_t i = 0; i < 6; ++i)
    number = number * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  return number;
}

bool nameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("-_.:/").find(c) != std::string_view::npos;
}

// A keyword of either column is refused as a name, but only in its exact case: "FR_AMR" is no
// name, "fr_amr" is one. The type found is not used.
bool validName(std::string_view name) {
  CodecType type;
  return !name.empty() && std::all_of(name.begin(), name.end(), nameCharacter) &&
         !lookupKeyword(name, Column::a, &type) && !lookupKeyword(name, Column::b, &type);
}

// The side given by its words (TYPE NUMBER, or TYPE ACS SCS MACS OM), read
// as the console reads it on a line beside a side it always takes: by
// number as the local side, explicitly as the distant side.
bool readSide(const std::vector<std::string_view>& words, std::string& line, InventoryEntry* entry,
              InventoryFault* fault) {
  const bool preferred = words.size() == 2;
  line = preferred ? "" : "GSM_EFR 1";
  for (const std::string_view word : words) {
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (preferred) line += " GSM_EFR 1";
  if (line.size() > 250) {  // longer than the console reads at once
    fault->fault = LineFault::notALine;
    return false;
  }
  LineContext context;
  TfoConfig pair{};
  ScannedLine scanned;
  recogniseLine(line, &context, &pair, &scanned);
  if (scanned.kind != LineKind::accepted) {
    fault->fault = LineFault::badSide;
    fault->pairLine = line;
    fault->scanned = scanned;
    for (int i = 0; i < itemCount(scanned.format); ++i)
      fault->itemAt[i] = static_cast<std::uint8_t>(scanned.items[i].text.data() - line.data());
    fault->pair = pair;
    return false;
  }
  // Every word is the side's: what the console's reading leaves over
  // (words after a side given by number, say) is no part of it.
  if (const std::string_view over = ignoredText(scanned, line); !over.empty()) {
    fault->fault = LineFault::extraWords;
    fault->value = std::string(over);
    return false;
  }
  const Side which = preferred ? Side::local : Side::distant;
  entry->side = side(pair, which);
  entry->form = sideForms(scanned)[static_cast<std::size_t>(which)];
  entry->items = sideItems(entry->side, entry->form);
  return true;
}

}  // namespace

ScannedLine refusedLine(const InventoryFault& fault) {
  ScannedLine line = fault.scanned;
  const std::string_view text = fault.pairLine;
  for (int i = 0; i < itemCount(line.format); ++i)
    line.items[i].text = text.substr(fault.itemAt[i], line.items[i].text.size());
  return line;
}

namespace {

// The columns a CSV file's header names, by their places; missing ones are npos.
// *width is how many columns it has.
template <std::size_t count>
bool readHeader(std::string_view row, const std::array<std::string_view, count>& names,
                std::array<std::size_t, count>* places, std::size_t* width, InventoryFault* fault) {
  places->fill(std::string_view::npos);
  std::string field;
  std::size_t at = 0;
  bool more = true;
  for (std::size_t column = 0; more; *width = ++column) {
    if (readCsvField(row, &at, &field, &more) != CsvFault::none) {
      fault->fault = LineFault::badCsv;
      fault->value = "is not a CSV header row";
      return false;
    }
    const auto name = std::find(names.begin(), names.end(), field);
    if (name == names.end()) continue;
    std::size_t& place = (*places)[static_cast<std::size_t>(name - names.begin())];
    if (place != std::string_view::npos) {
      fault->fault = LineFault::badHeader;
      fault->value = field;
      return false;
    }
    place = column;
  }
  return true;
}

// The fields of a CSV row, by the header's places: each one word (or none).
// A field past the header's width is no part of the row: it must be empty.
template <std::size_t count>
bool readRow(std::string_view row, const std::array<std::size_t, count>& places, std::size_t width,
             std::array<std::string, count>* values, InventoryFault* fault) {
  std::vector<std::string> fields;
  std::string field;
  std::size_t at = 0;
  for (bool more = true; more;) {
    switch (readCsvField(row, &at, &field, &more)) {
      case CsvFault::none: break;
      case CsvFault::unclosed: fault->value = "has a quoted field that is not closed"; break;
      case CsvFault::quoteInUnquoted:
        fault->value = "has a quote in a field that is not quoted";
        break;
      case CsvFault::moreAfterQuoted: fault->value = "has more after a quoted field"; break;
    }
    if (!fault->value.empty()) {
      fault->fault = LineFault::badCsv;
      return false;
    }
    fields.push_back(field);
  }
  for (std::size_t i = width; i < fields.size(); ++i) {
    if (wordsOf(fields[i]).empty()) continue;
    fault->fault = LineFault::badCsv;
    fault->value = "has more fields than its header: \"" + fields[i] + "\" beyond it";
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t place = places[i];
    const std::string value = place < fields.size() ? fields[place] : std::string();
    const std::vector<std::string_view> words = wordsOf(value);
    if (words.size() > 1) {
      fault->fault = LineFault::notALine;
      fault->value = value;
      return false;
    }
    (*values)[i] = words.empty() ? std::string() : std::string(words.front());
  }
  return true;
}

// The lines of a file, each handed to read(line number, line) with whether
// the file is CSV (its first line that is neither blank nor a comment holds
// a comma, and is its header, handed to header()).
template <class Header, class Read>
void eachLine(std::string_view text, Faults* faults, Header header, Read read) {
  bool started = false, csv = false;
  long number = 0;
  for (const std::string_view line : linesOf(text)) {
    ++number;
    if (line.find('\0') != std::string_view::npos) {
      faults->push_back({number, LineFault::nulByte, {}, 0, {}});
      return;
    }
    if (passedOver(line)) continue;
    if (!started) {
      started = true;
      csv = line.find(',') != std::string_view::npos;
      if (csv) {
        header(number, line);
        continue;
      }
    }
    read(number, line, csv);
  }
}

// The order matters: readInventory() takes the fields by index, 0 and 1 for name and type, 2 for
// the number, 3 to 6 for the explicit items and 7 for the calls.
constexpr std::array<std::string_view, 8> inventoryColumns = {"name", "type", "number", "acs",
                                                              "scs",  "macs", "om",     "calls"};
constexpr std::array<std::string_view, 3> trafficColumns = {"local", "distant", "calls"};

}  // namespace

Inventory readInventory(std::string_view text) {
  Inventory inventory;
  if (crLineEnds(text)) {
    inventory.faults.push_back({1, LineFault::crLineEnds, {}, 0, {}});
    return inventory;
  }
  std::unordered_map<std::string, long> lineOfName;
  // Room for a name a line, up to some tens of thousands: a file of blank
  // lines takes no more.
  constexpr std::size_t mostReserved = 1 << 16;
  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  lineOfName.reserve(std::min(lines + 1, mostReserved));
  inventory.entries.reserve(std::min(lines + 1, mostReserved));
  std::int64_t total = 0;
  std::vector<std::string_view> words;  // of each line in turn, and the line a side is read from
  std::string sideLine;
  std::array<std::size_t, inventoryColumns.size()> places{};
  std::size_t width = 0;
  bool headerRead = false;
  const auto header = [&](long number, std::string_view line) {
    InventoryFault fault{number, LineFault::badHeader, {}, 0, {}};
    headerRead = readHeader(line, inventoryColumns, &places, &width, &fault);
    if (headerRead &&
        (places[0] == std::string_view::npos || places[1] == std::string_view::npos)) {
      headerRead = false;
      fault.fault = LineFault::badHeader;
    }
    if (!headerRead) inventory.faults.push_back(fault);
  };
  const auto read = [&](long number, std::string_view line, bool csv) {
    InventoryFault fault{number, LineFault::notALine, {}, 0, {}};
    words.clear();
    std::array<std::string, inventoryColumns.size()> fields;
    std::string_view calls;
    if (csv) {
      if (!headerRead) return;  // a header at fault has been said once
      if (!readRow(line, places, width, &fields, &fault)) return inventory.faults.push_back(fault);
      words.push_back(fields[0]);
      words.push_back(fields[1]);
      if (!fields[2].empty()) {
        words.push_back(fields[2]);
      } else {
        for (std::size_t i = 3; i < 7; ++i) words.push_back(fields[i]);
      }
      calls = fields[7];
      if (std::any_of(words.begin(), words.end(), [](std::string_view w) { return w.empty(); }) ||
          (!fields[2].empty() && !(fields[3] + fields[4] + fields[5] + fields[6]).empty()))
        return inventory.faults.push_back(fault);
    } else {
      wordsOf(line, &words);
      if (words.size() > 1 && words.back().substr(0, 6) == "calls=") {
        calls = words.back().substr(6);
        if (calls.empty()) calls = "=";  // said as no number
        words.pop_back();
      }
      if (words.size() < 2) return inventory.faults.push_back(fault);
    }
    InventoryEntry entry{std::string(words.front()), {}, {}, {}, 1'000'000, number};
    if (!validName(entry.name)) {
      fault.fault = LineFault::badName;
      fault.value = entry.name;
      return inventory.faults.push_back(fault);
    }
    if (const auto before = lineOfName.find(entry.name); before != lineOfName.end()) {
      fault.fault = LineFault::nameTwice;
      fault.value = entry.name;
      fault.other = before->second;
      return inventory.faults.push_back(fault);
    }
    if (!calls.empty()) {
      const std::optional<std::int64_t> value = callsOf(calls);
      if (!value) {
        fault.fault = LineFault::badCalls;
        fault.value = std::string(calls == "=" ? std::string_view() : calls);
        return inventory.faults.push_back(fault);
      }
      entry.calls = *value;
    }
    words.erase(words.begin());
    if (!readSide(words, sideLine, &entry, &fault)) return inventory.faults.push_back(fault);
    if (entry.calls > maxCalls * 1'000'000 - total) {
      fault.fault = LineFault::callsPast;
      return inventory.faults.push_back(fault);
    }
    total += entry.calls;
    lineOfName.emplace(entry.name, number);
    inventory.entries.push_back(std::move(entry));
  };
  eachLine(text, &inventory.faults, header, read);
  return inventory;
}

std::vector<TrafficEntry> readTraffic(std::string_view text, const Inventory& inventory,
                                      Faults* faults) {
  if (crLineEnds(text)) {
    faults->push_back({1, LineFault::crLineEnds, {}, 0, {}});
    return {};
  }
  std::map<std::string_view, std::size_t, std::less<>> placeOfName;
  for (std::size_t i = 0; i < inventory.entries.size(); ++i)
    placeOfName.emplace(inventory.entries[i].name, i);
  std::map<std::pair<std::size_t, std::size_t>, long> lineOfPair;
  std::int64_t total = 0;
  std::vector<TrafficEntry> traffic;
  std::array<std::size_t, trafficColumns.size()> places{};
  std::size_t width = 0;
  bool headerRead = false;
  const auto header = [&](long number, std::string_view line) {
    InventoryFault fault{number, LineFault::badHeader, {}, 0, {}};
    headerRead = readHeader(line, trafficColumns, &places, &width, &fault) &&
                 std::none_of(places.begin(), places.end(),
                              [](std::size_t p) { return p == std::string_view::npos; });
    if (!headerRead) faults->push_back(fault);
  };
  const auto read = [&](long number, std::string_view line, bool csv) {
    InventoryFault fault{number, LineFault::notALine, {}, 0, {}};
    std::array<std::string, trafficColumns.size()> fields;
    if (csv) {
      if (!headerRead) return;
      if (!readRow(line, places, width, &fields, &fault)) return faults->push_back(fault);
    } else {
      const std::vector<std::string_view> words = wordsOf(line);
      if (words.size() != 3) return faults->push_back(fault);
      for (std::size_t i = 0; i < 3; ++i) fields[i] = words[i];
    }
    std::size_t sides[2];
    for (std::size_t i = 0; i < 2; ++i) {
      const auto place = placeOfName.find(fields[i]);
      if (place == placeOfName.end()) {
        fault.fault = fields[i].empty() ? LineFault::notALine : LineFault::unknownName;
        fault.value = fields[i];
        return faults->push_back(fault);
      }
      sides[i] = place->second;
    }
    const std::optional<std::int64_t> calls = callsOf(fields[2]);
    if (!calls || *calls > maxCalls * 1'000'000 - total) {
      fault.fault = calls ? LineFault::callsPast : LineFault::badCalls;
      fault.value = fields[2];
      return faults->push_back(fault);
    }
    const auto [before, first] = lineOfPair.emplace(std::pair(sides[0], sides[1]), number);
    if (!first) {
      fault.fault = LineFault::pairTwice;
      fault.value = fields[0] + " " + fields[1];
      fault.other = before->second;
      return faults->push_back(fault);
    }
    total += *calls;
    traffic.push_back({sides[0], sides[1], *calls});
  };
  eachLine(text, faults, header, read);
  return traffic;
}

}  // namespace tfo
