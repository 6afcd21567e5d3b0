// SPDX-License-Identifier: Apache-2.0
// The commands and line formats of input, and the order in which a pair's
// sides are looked up and checked.
#include "read/reader.h"

#include "read/explicit_config.h"
#include "read/keywords.h"
#include "read/presets.h"
#include "read/sides.h"

namespace tfo {

namespace {

// The three line formats, tried in this order; the first that fits decides
// and the rest of the line is ignored. Scanned as their patterns would be:
//   4 items:  "%s    %d      %s     %d"
//   7 items:  "%s    %d      %s     %s    %s    %d      %c"
//   10 items: "%s    %s     %s   %d      %c    %s     %s    %s    %d      %c"
// The 4- and 7-item formats share their first three items and all three
// their first, so those are read once: a second scan would read the same.
PairFormat fittingFormat(Scanner afterFirstItem, ScanItem* item) {
  Scanner scanner = afterFirstItem;
  if (scanner.number(&item[1]) && scanner.text(&item[2])) {
    const Scanner afterThirdItem = scanner;
    if (scanner.number(&item[3])) return PairFormat::fourItems;
    scanner = afterThirdItem;
    if (scanner.text(&item[3]) && scanner.text(&item[4]) && scanner.number(&item[5]) &&
        scanner.character(&item[6]))
      return PairFormat::sevenItems;
  }
  scanner = afterFirstItem;
  if (scanner.text(&item[1]) && scanner.text(&item[2]) && scanner.number(&item[3]) &&
      scanner.character(&item[4]) && scanner.text(&item[5]) && scanner.text(&item[6]) &&
      scanner.text(&item[7]) && scanner.number(&item[8]) && scanner.character(&item[9]))
    return PairFormat::tenItems;
  return PairFormat::none;
}

// clang-format off
constexpr SideItems fourItemSides[2] = {
    // side          column     preferred keyword first unknown keyword
    {Side::local,   Column::a, true,     0,      1,    Refusal::unknownLocalType},
    {Side::distant, Column::a, true,     2,      3,    Refusal::unknownDistantType},
};
constexpr SideItems sevenItemSides[2] = {
    {Side::local,   Column::a, true,     0,      1,    Refusal::unknownLocalType},
    {Side::distant, Column::b, false,    2,      3,    Refusal::distantTypeNotAllowed},
};
constexpr SideItems tenItemSides[2] = {
    {Side::local,   Column::b, false,    0,      1,    Refusal::localTypeNotAllowed},
    {Side::distant, Column::b, false,    5,      6,    Refusal::distantTypeNotAllowed},
};
constexpr SideItems setsThenNumberSides[2] = {
    {Side::local,   Column::b, false,    0,      1,    Refusal::localTypeNotAllowed},
    {Side::distant, Column::a, true,     5,      6,    Refusal::unknownDistantType},
};
// clang-format on

}  // namespace

void scanLine(std::string_view line, LineContext* context, ScannedLine* scanned) {
  scanned->kind = LineKind::refused;
  scanned->refusal = Refusal::notSupported;
  scanned->format = PairFormat::none;
  Scanner scanner(line);
  ScanItem* items = scanned->items;
  if (!scanner.text(&items[0])) {
    // A line without a token continues a comment, and is refused otherwise.
    if (context->afterComment) {
      scanned->kind = LineKind::comment;
      scanned->refusal = Refusal::none;
    }
    return;
  }
  // The commands are words of one character: so tested, they cost no call.
  const std::string_view token = items[0].text;
  const char first = token.size() == 1 ? token[0] : '\0';
  context->afterComment = first == ';';
  if (context->afterComment) {
    scanned->kind = LineKind::comment;
  } else if (first == 'e') {
    scanned->kind = LineKind::exit;
  } else if (first == 'h') {
    scanned->kind = LineKind::help;
  } else {
    scanned->format = fittingFormat(scanner, items);
    if (scanned->format != PairFormat::none) scanned->kind = LineKind::accepted;
  }
  if (scanned->kind != LineKind::refused) scanned->refusal = Refusal::none;
}

std::string_view ignoredText(const ScannedLine& scanned, std::string_view line) {
  if (scanned.format == PairFormat::none || scanned.format == PairFormat::setsThenNumber) return {};
  const ScanItem& last = scanned.items[itemCount(scanned.format) - 1];
  std::size_t at = static_cast<std::size_t>(last.text.data() - line.data()) + last.text.size();
  line = line.substr(0, std::min(line.size(), maxRead));
  while (at < line.size() && classOf(line[at]) == CharClass::space) ++at;
  if (at >= line.size()) return {};  // the usual line: nothing after its items
  line = line.substr(0, line.find('\0'));
  std::size_t end = line.size();
  while (end > at && classOf(line[end - 1]) == CharClass::space) --end;
  return line.substr(std::min(at, end), end - std::min(at, end));
}

const SideItems* formatSides(PairFormat format) {
  switch (format) {
    case PairFormat::fourItems: return fourItemSides;
    case PairFormat::sevenItems: return sevenItemSides;
    case PairFormat::setsThenNumber: return setsThenNumberSides;
    default: return tenItemSides;
  }
}

namespace {

// One side settled from its items, the format's side known when compiled:
// one straight path for each side of each format.
template <SideItems side>
[[gnu::always_inline]] inline Refusal settleSide(const ScanItem* item, TfoConfig* config) {
  if (!lookupKeyword(item[side.keyword].text, side.column, &fieldsOf(config, side.side).type))
    return side.unknown;
  if constexpr (side.preferred) {
    return preferredConfigRefusal(config, side.side, item[side.first].number);
  } else {
    return explicitConfigRefusal(config, side.side, item[side.first].text,
                                 item[side.first + 1].text, item[side.first + 2].number,
                                 item[side.first + 3].text[0]);
  }
}

template <const SideItems* sides>
Refusal settlePair(const ScanItem* items, TfoConfig* config) {
  const Refusal refusal = settleSide<sides[0]>(items, config);
  return refusal == Refusal::none ? settleSide<sides[1]>(items, config) : refusal;
}

}  // namespace

RefusedPlace refusedPlace(const ScannedLine& line) {
  if (line.format == PairFormat::none || line.refusal == Refusal::none ||
      line.refusal == Refusal::notSupported || line.refusal == Refusal::recordFault)
    return {line.refusal, Side::local, nullptr};
  // Each local refusal is followed by its distant twin.
  const int value = static_cast<int>(line.refusal) - static_cast<int>(Refusal::unknownLocalType);
  const Side side = value % 2 == 0 ? Side::local : Side::distant;
  const auto local =
      static_cast<Refusal>(static_cast<int>(Refusal::unknownLocalType) + value / 2 * 2);
  return {local, side, &formatSides(line.format)[static_cast<int>(side)]};
}

std::string_view refusedWord(const ScannedLine& line) {
  const RefusedPlace place = refusedPlace(line);
  if (place.items == nullptr) return {};
  const ScanItem* sets = &line.items[place.items->first];
  switch (place.asLocal) {
    case Refusal::unknownLocalType:
    case Refusal::localTypeNotAllowed: return line.items[place.items->keyword].text;
    case Refusal::localPreferredNotAllowed:
    case Refusal::localAcsLength:
    case Refusal::localAcsNotWithinScs:
    case Refusal::localAcsOverMacs: return sets[0].text;
    case Refusal::localScsLength: return sets[1].text;
    // The set that holds a mode HR_AMR lacks: the ACS, or else the SCS.
    case Refusal::localHrTopModes:
      return (modeSetOfText(sets[0].text) & (mode12_2 | mode10_2)) != 0 ? sets[0].text
                                                                        : sets[1].text;
    case Refusal::localMacsOver4:
    case Refusal::localMacsRange: return sets[2].text;
    case Refusal::localOmValue: return sets[3].text.substr(0, 1);
    default: return {};
  }
}

bool preferredNumber(const ScannedLine& line, Side side, std::int32_t* number) {
  const SideItems& items = formatSides(line.format)[static_cast<int>(side)];
  if (items.preferred) *number = line.items[items.first].number;
  return items.preferred;
}

std::array<SideForm, 2> sideForms(const ScannedLine& line) {
  std::array<SideForm, 2> forms{};
  for (const Side side : {Side::local, Side::distant}) {
    SideForm& form = forms[static_cast<int>(side)];
    form.preferred = preferredNumber(line, side, &form.number);
  }
  return forms;
}

namespace {

// Inlined into the reading of a line, which runs it for every pair: called
// from two places, it would be inlined into neither (with the scanner's one
// caller, 888 against 898 instructions a line).
[[gnu::always_inline]] inline Refusal refusalOfPair(const ScannedLine& line, TfoConfig* config) {
  switch (line.format) {
    case PairFormat::fourItems: return settlePair<fourItemSides>(line.items, config);
    case PairFormat::sevenItems: return settlePair<sevenItemSides>(line.items, config);
    default: return settlePair<tenItemSides>(line.items, config);
  }
}

}  // namespace

Refusal pairRefusal(const ScannedLine& line, TfoConfig* config) {
  // Only records give this format: the reading of lines never meets it.
  if (line.format == PairFormat::setsThenNumber) [[unlikely]]
    return settlePair<setsThenNumberSides>(line.items, config);
  return refusalOfPair(line, config);
}

void recogniseLine(std::string_view line, LineContext* context, TfoConfig* config,
                   ScannedLine* scanned) {
  scanLine(line, context, scanned);
  if (scanned->kind != LineKind::accepted) return;
  scanned->refusal = refusalOfPair(*scanned, config);
  if (scanned->refusal != Refusal::none) scanned->kind = LineKind::refused;
}

}  // namespace tfo
