// SPDX-License-Identifier: Apache-2.0
// Reading a record, whatever its format: its outcome, its faults, and the
// pair's line made from its fields, each checked as one item.
#include "read/record_input.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "read/byte_marks.h"
#include "read/record_fields.h"
#include "read/scanner.h"

namespace tfo {

using namespace record_fields;

namespace {

// A number of up to nine digits, as tfo writes a count: the console's
// reading of it is its value.
[[gnu::always_inline]] inline bool plainNumber(std::string_view text, std::int32_t* value) {
  if (text.empty() || text.size() > 9) return false;
  std::int32_t number = 0;
  for (const char c : text) {
    if (!isDigit(c)) return false;
    number = number * 10 + (c - '0');
  }
  *value = number;
  return true;
}

// A number as the console reads one item: an optional sign and digits, the
// whole text; saturated to 32 bits.
bool consoleNumber(std::string_view text, std::int32_t* value) {
  ScanItem item;
  Scanner scanner(text);
  return text.size() < maxRead && scanner.number(&item) && item.text.size() == text.size() &&
         (*value = item.number, true);
}

// Whether a record's text holds nothing but the white space of JSON and CSV.
// A record starts with no blank as a rule: its first byte tells.
bool isBlankRecord(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  if (!text.empty() && !blank(text[0])) [[likely]]
    return false;
  return std::all_of(text.begin(), text.end(), blank);
}

// Whether a side field's value is one item of a console line: none of the
// console's white space, its NUL, or its comment and label marks.
constexpr auto itemBytes = [] {
  std::array<bool, 256> item{};
  for (unsigned c = 0; c < 256; ++c)
    item[c] = classOf(static_cast<char>(c)) == CharClass::ordinary && c != ';' && c != '#';
  return item;
}();
bool isOneItem(std::string_view value) {
  for (const char c : value) {
    if (!itemBytes[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

#if defined(__SSE2__)
// The sixteen bytes at p, and a bit for each that is no byte of an item.
[[gnu::always_inline]] inline unsigned notItemBytes(const char* p, __m128i* bytes) {
  const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  *bytes = w;
  // The console's white space \t to \r: 9 to 13, those at most 4 above 9.
  const __m128i above = _mm_sub_epi8(w, _mm_set1_epi8(9));
  const __m128i space = _mm_cmpeq_epi8(_mm_min_epu8(above, _mm_set1_epi8(4)), above);
  const __m128i marks = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(w, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(w, _mm_setzero_si128())),
      _mm_or_si128(_mm_cmpeq_epi8(w, _mm_set1_epi8(';')), _mm_cmpeq_epi8(w, _mm_set1_epi8('#'))));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(marks, space)));
}
#endif

constexpr int bothSidesFieldCount = 2 * sideFieldCount;

// The items of each line format, by field: the pair's items in their order.
constexpr std::uint8_t fourItemFields[] = {0, 1, 6, 7};
constexpr std::uint8_t sevenItemFields[] = {0, 1, 6, 8, 9, 10, 11};
constexpr std::uint8_t tenItemFields[] = {0, 2, 3, 4, 5, 6, 8, 9, 10, 11};
constexpr std::uint8_t setsThenNumberFields[] = {0, 2, 3, 4, 5, 6, 7};

// Whether a distant type field names an AMR-WB type, which a line gives by
// its number only.
bool isWidebandType(std::string_view value) {
  CodecType type;
  return lookupKeyword(value, Column::a, &type) && familyOf(type) == Family::amrWb;
}

}  // namespace

// A record that is not read: a CSV file's first is its header, refused.
void RecordInput::skipped() {
  anyRecord_ = true;
  if (!json_ && !headerRead_) headerRead_ = headerFault_ = true;
}

RecordInput::Outcome RecordInput::tooLong() {
  skipped();
  fail("is longer than 1 MiB (1048576 bytes): it is skipped", none);
  return Outcome::fault;
}

RecordInput::Outcome RecordInput::unclosed() {
  skipped();
  fail("has a quoted field that is not closed", none);
  return Outcome::fault;
}

// A record's reading begins: nothing of the record before it is left.
void RecordInput::startReading(std::string_view text, const char* readableEnd) {
  given_.fill(false);
  namesSeen_ = 0;
  counted_ = 0;
  items_ = 0;
  inputGiven_ = false;
  otherKeys_.clear();
  line_ = {};
  label_ = {};
  fault_ = {};
  textBegin_ = text.data();
  readableEnd_ = readableEnd;
}

RecordInput::Outcome RecordInput::read(std::string_view text, ScannedLine* scanned, bool room) {
  text = withoutLineEnd(text);
  tailAt_ = nullptr;
  if (isBlankRecord(text)) return Outcome::blank;
  if (json_ && !room) {
    // A JSON record is read with room: else in a copy followed by NULs.
    roomy_.assign(text);
    roomy_.append(17, '\0');
    text = {roomy_.data(), text.size()};
    room = true;
  }
  startReading(text, text.data() + text.size() + (room ? 16 : 0));
  if (!json_ && !headerRead_) {
    headerRead_ = true;
    headerFault_ = !readCsvHeader(text);
    return headerFault_ ? Outcome::fault : Outcome::header;
  }
  anyRecord_ = true;
  if (!json_ && headerFault_) {
    fail("comes under a header that is refused", none);
    return Outcome::fault;
  }
  if (!(json_ ? readJson(text) : readCsv(text, false))) return Outcome::fault;
  return readFields(scanned);
}

// What the fields read come to: a pair, or a line alone.
RecordInput::Outcome RecordInput::readFields(ScannedLine* scanned) {
  if (given_[labelField]) label_ = values_[labelField];
  if (inputGiven_ && std::none_of(given_.begin(), given_.begin() + bothSidesFieldCount,
                                  [](bool given) { return given; }))
    return readInput() ? Outcome::line : Outcome::fault;
  return makePair(scanned) ? Outcome::pair : Outcome::fault;
}

// A record of a line alone: its input, one line that is no command or
// comment, read as the console reads it.
bool RecordInput::readInput() {
  const std::string_view input = values_[inputField];
  if (input.find('\n') != std::string_view::npos)
    return failWith(inputField, input, "holds a line end");
  // Read through the console's own reading, so that the scanner has one
  // caller and is inlined into it.
  LineContext context;
  TfoConfig pair{};
  const ScannedLine scanned = recogniseLine(input, &context, &pair);
  if (scanned.kind == LineKind::comment)
    return failWith(inputField, input, "is a comment, not a pair");
  if (scanned.kind == LineKind::exit || scanned.kind == LineKind::help)
    return failWith(inputField, input, "is a command, not a pair");
  line_ = input;
  return true;
}

// The pair's items, made from its fields: a local side given by its sets
// goes with a distant side given by its sets (the ten-item line), whatever
// number that side also has; but with an AMR-WB distant side by its number,
// the pair that no line gives (as a network's report writes it).
bool RecordInput::makePair(ScannedLine* scanned) {
  const bool localBySets = !given_[lNumber];
  const bool distantBySets = localBySets || !given_[dNumber];
  const bool setsThenNumber =
      localBySets && given_[dNumber] && given_[dType] && isWidebandType(values_[dType]);
  if (setsThenNumber)
    return makeLine<setsThenNumberFields, std::size(setsThenNumberFields)>(scanned, true);
  if (localBySets) return makeLine<tenItemFields, std::size(tenItemFields)>(scanned, true);
  if (distantBySets) return makeLine<sevenItemFields, std::size(sevenItemFields)>(scanned, false);
  return makeLine<fourItemFields, std::size(fourItemFields)>(scanned, false);
}

// The line of a format's items, each field checked and copied in turn, and
// each item pointing into it: up to sixteen bytes of the record checked and
// copied at once where the record has them (and the line the room). A step
// for each field, its checks those of its kind.
template <const std::uint8_t* fields, std::size_t count>
bool RecordInput::makeLine(ScannedLine* scanned, bool localBySets) {
  std::size_t size = count - 1;  // the blanks between the items
  for (std::size_t i = 0; i < count; ++i) size += given_[fields[i]] ? values_[fields[i]].size() : 0;
  if (lineBuffer_.size() < size + 16) lineBuffer_.resize(size + 16);
  char* const line = lineBuffer_.data();
  std::size_t at = 0;
  const std::uint32_t oneItem = items_ | counted_;
  const auto item = [&]<std::size_t i>() {
    constexpr auto field = static_cast<Field>(fields[i]);
    if (!given_[field])
      return fail(field == lType || field == dType ? "is missing"
                  : field < dType                  ? "is missing (or the side's number)"
                  : localBySets
                      ? "is missing: a local side given by its sets needs the distant side's sets"
                      : "is missing (or the side's number)",
                  field);
    const std::string_view value = values_[field];
    // A count of up to nine digits is a console number already.
    const bool counted = isNumberField(field) && (counted_ >> field & 1) != 0;
    if ((oneItem >> field & 1) != 0) {
      // Checked as it was read: copied in one move, the record's room after it.
      std::memcpy(line + at, value.data(), 16);
    }
#if defined(__SSE2__)
    else if (value.size() <= 16 && value.data() >= textBegin_ && value.data() + 16 <= readableEnd_)
        [[likely]] {
      __m128i bytes;
      const unsigned marks = notItemBytes(value.data(), &bytes) & ((1u << value.size()) - 1);
      if (marks != 0 && !counted) return failWith(field, value, "is not one item");
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + at), bytes);
    }
#endif
    else {
      if (!counted && !isOneItem(value)) return failWith(field, value, "is not one item");
      std::memcpy(line + at, value.data(), value.size());
    }
    if constexpr (field == lType) {
      if (value.size() == 1 && (value[0] == 'e' || value[0] == 'h'))
        return failWith(field, value, "is a command, not a codec type");
    }
    if constexpr (isNumberField(field)) {
      if (!counted && !plainNumber(value, &numbers_[field]) &&
          !consoleNumber(value, &numbers_[field]))
        return failWith(field, value, "is not a whole number");
    }
    if constexpr (field % 6 == 5) {
      if (value.size() != 1) return failWith(field, value, "is not one character");
    }
    scanned->items[i] = {{line + at, value.size()}, isNumberField(field) ? numbers_[field] : 0};
    at += value.size();
    line[at++] = ' ';
    return true;
  };
  const bool made = [&]<std::size_t... i>(std::index_sequence<i...>) {
    return (item.template operator()<i>() && ...);
  }
  (std::make_index_sequence<count>());
  if (!made) return false;
  if (given_[labelField] && values_[labelField].find('\n') != std::string_view::npos)
    return failWith(labelField, values_[labelField], "holds a line end");
  line_ = {line, size};
  scanned->format =
      fields == setsThenNumberFields ? PairFormat::setsThenNumber : static_cast<PairFormat>(count);
  scanned->kind = LineKind::accepted;
  scanned->refusal = Refusal::none;
  return true;
}

}  // namespace tfo
