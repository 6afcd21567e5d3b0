// SPDX-License-Identifier: Apache-2.0
// Reading a record: a CSV row by its header, or a JSON object, into the
// fields of a pair, each checked as one item, and the items of its line.
#include "read/record_input.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "read/csv_fields.h"
#include "read/scanner.h"

namespace tfo {

namespace {

constexpr std::string_view fieldNames[] = {"l_type", "l_number", "l_acs",    "l_scs", "l_macs",
                                           "l_om",   "d_type",   "d_number", "d_acs", "d_scs",
                                           "d_macs", "d_om",     "label",    "input"};

std::size_t fieldOf(std::string_view name) {
  for (std::size_t f = 0; f < std::size(fieldNames); ++f) {
    if (fieldNames[f] == name) return f;
  }
  return std::size(fieldNames);
}

void appendUtf8(std::string* out, std::uint32_t code) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | code >> 6));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | code >> 12));
    out->push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | code >> 18));
    out->push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A JSON number's value, when it is an integer: saturated to 32 bits as the
// console's numbers are. False for a fraction, or a number beyond a double's
// range (1e400), which no program writing JSON means as a count.
bool jsonInteger(std::string_view number, std::int32_t* value) {
  std::size_t at = 0;
  const bool negative = number[0] == '-';
  if (negative) ++at;
  const std::size_t intStart = at;
  while (at < number.size() && isDigit(number[at])) ++at;
  const std::string_view integer = number.substr(intStart, at - intStart);
  std::string_view fraction;
  if (at < number.size() && number[at] == '.') {
    const std::size_t start = ++at;
    while (at < number.size() && isDigit(number[at])) ++at;
    fraction = number.substr(start, at - start);
  }
  long exponent = 0;
  if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
    ++at;
    const bool down = number[at] == '-';
    if (number[at] == '-' || number[at] == '+') ++at;
    for (; at < number.size(); ++at)
      exponent = std::min(exponent * 10 + (number[at] - '0'), 100000L);
    if (down) exponent = -exponent;
  }
  // The digits of the integer and of the fraction as one run; the value is
  // its significant digits (first to last) with point of them before the
  // decimal point.
  const std::size_t count = integer.size() + fraction.size();
  const auto digit = [&](std::size_t i) {
    return i < integer.size() ? integer[i] : fraction[i - integer.size()];
  };
  std::size_t first = 0;
  while (first < count && digit(first) == '0') ++first;
  if (first == count) {
    *value = 0;
    return true;
  }
  std::size_t last = count;  // one past the last significant digit
  while (digit(last - 1) == '0') --last;
  const long significant = static_cast<long>(last - first);
  const long point = static_cast<long>(integer.size()) - static_cast<long>(first) + exponent;
  if (point > 309) return false;          // beyond a double
  if (point < significant) return false;  // a fraction
  constexpr std::int64_t cap = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (long i = 0; i < point; ++i) {
    const int next = i < significant ? digit(first + static_cast<std::size_t>(i)) - '0' : 0;
    magnitude = std::min(cap, magnitude * 10 + next);
  }
  *value = static_cast<std::int32_t>(negative ? -magnitude : std::min(magnitude, cap - 1));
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

// A small reader of one JSON text.
class JsonText {
 public:
  explicit JsonText(std::string_view text) : text_(text) {}
  void blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  bool take(char c) {
    blanks();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool atEnd() {
    blanks();
    return at_ == text_.size();
  }
  char peek() {
    blanks();
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  std::size_t at() const { return at_; }
  std::string_view since(std::size_t start) const { return text_.substr(start, at_ - start); }
  // A string, unescaped into out.
  bool string(std::string* out) {
    out->clear();
    if (!take('"')) return false;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      if (at_ >= text_.size()) return false;
      switch (const char e = text_[at_++]) {
        case '"':
        case '\\':
        case '/': out->push_back(e); break;
        case 'b': out->push_back('\b'); break;
        case 'f': out->push_back('\f'); break;
        case 'n': out->push_back('\n'); break;
        case 'r': out->push_back('\r'); break;
        case 't': out->push_back('\t'); break;
        case 'u': {
          std::uint32_t code;
          if (!hex4(&code)) return false;
          if (code >= 0xD800 && code < 0xDC00) {  // a surrogate pair
            std::uint32_t low;
            if (!take('\\') || !take('u') || !hex4(&low) || low < 0xDC00 || low >= 0xE000)
              return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(out, code);
          break;
        }
        default: return false;
      }
    }
    return false;
  }
  // A number as JSON writes one, its text in number.
  bool number(std::string_view* number) {
    blanks();
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (!digits()) {
      return false;
    }
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (!digits()) return false;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+')) ++at_;
      if (!digits()) return false;
    }
    *number = since(start);
    return true;
  }
  bool word(std::string_view literal) {
    blanks();
    if (text_.substr(at_, literal.size()) != literal) return false;
    at_ += literal.size();
    return true;
  }
  // Any value, skipped whole, nested arrays and objects included; its
  // containers are kept apart by a stack of their closing brackets, so that
  // no depth of nesting runs out of room.
  bool skipValue(std::string* scratch) {
    std::string closing;
    for (;;) {
      const char c = peek();
      if (c == '[' || c == '{') {
        ++at_;
        closing.push_back(c == '[' ? ']' : '}');
        if (take(closing.back())) {
          closing.pop_back();
        } else {
          if (c == '{' && !(string(scratch) && take(':'))) return false;
          continue;
        }
      } else if (!scalar(scratch)) {
        return false;
      }
      // After a value: the next in its container, or the containers' ends.
      for (;;) {
        if (closing.empty()) return true;
        if (take(',')) {
          if (closing.back() == '}' && !(string(scratch) && take(':'))) return false;
          break;
        }
        if (!take(closing.back())) return false;
        closing.pop_back();
      }
    }
  }

 private:
  bool scalar(std::string* scratch) {
    std::string_view ignored;
    const char c = peek();
    if (c == '"') return string(scratch);
    if (c == '-' || isDigit(c)) return number(&ignored);
    return word("true") || word("false") || word("null");
  }
  bool digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && isDigit(text_[at_])) ++at_;
    return at_ > start;
  }
  bool hex4(std::uint32_t* code) {
    if (at_ + 4 > text_.size()) return false;
    *code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return false;
      *code = *code << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
  }
  std::string_view text_;
  std::size_t at_ = 0;
};

// A record's text without its line end: the LF, and a CR before it.
std::string_view withoutLineEnd(std::string_view text) {
  if (!text.empty() && text.back() == '\n') {
    text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  }
  return text;
}

bool isBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Whether a side field's value is one item of a console line: none of the
// console's white space, its NUL, or its comment and label marks.
bool isOneItem(std::string_view value) {
  for (const char c : value) {
    if (classOf(c) != CharClass::ordinary || c == ';' || c == '#') return false;
  }
  return true;
}

constexpr int sideFieldCount = 12;
constexpr bool isNumberField(int field) {
  return field < sideFieldCount && (field % 6 == 1 || field % 6 == 4);  // a number, a MACS
}

// The items of each line format, by field: the pair's items in their order.
constexpr std::uint8_t fourItemFields[] = {0, 1, 6, 7};
constexpr std::uint8_t sevenItemFields[] = {0, 1, 6, 8, 9, 10, 11};
constexpr std::uint8_t tenItemFields[] = {0, 2, 3, 4, 5, 6, 8, 9, 10, 11};

}  // namespace

bool RecordInput::ends(std::string_view piece) {
  if (json_) return piece.ends_with('\n');
  for (const char c : piece) {
    switch (csvState_) {
      case CsvState::fieldStart:
        csvState_ = c == '"'   ? CsvState::quoted
                    : c == ',' ? CsvState::fieldStart
                               : CsvState::unquoted;
        break;
      case CsvState::unquoted:
        if (c == ',') csvState_ = CsvState::fieldStart;
        break;
      case CsvState::quoted:
        if (c == '"') csvState_ = CsvState::quoteInQuoted;
        break;
      case CsvState::quoteInQuoted:  // a doubled quote, or the field's end
        csvState_ = c == '"'   ? CsvState::quoted
                    : c == ',' ? CsvState::fieldStart
                               : CsvState::unquoted;
        break;
    }
    // A line end outside quotes ends the record; a piece ends at one.
    if (c == '\n' && csvState_ != CsvState::quoted) return true;
  }
  return false;
}

bool RecordInput::fail(std::string_view why, Field field) {
  return failAs(field == none ? std::string_view("the record") : fieldNames[field], {}, why);
}

// "l_type "e 1" is not one item": the field, its value, what is wrong with it.
bool RecordInput::failWith(Field field, std::string_view value, std::string_view why) {
  return failAs(fieldNames[field], value, why, true);
}

bool RecordInput::failAs(std::string_view subject, std::string_view value, std::string_view why,
                         bool quoted) {
  fault_ = {subject, value, quoted, why};
  return false;
}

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

RecordInput::Outcome RecordInput::read(std::string_view text) {
  text = withoutLineEnd(text);
  if (isBlank(text)) return Outcome::blank;
  given_.fill(false);
  seen_.fill(false);
  inputGiven_ = false;
  otherKeys_.clear();
  line_.clear();
  label_.clear();
  fault_ = {};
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
  if (given_[labelField]) label_ = values_[labelField];
  if (inputGiven_ && std::none_of(given_.begin(), given_.begin() + sideFieldCount,
                                  [](bool given) { return given; }))
    return readInput() ? Outcome::line : Outcome::fault;
  return makePair() ? Outcome::pair : Outcome::fault;
}

// Each field's value as given: empty is none. A value is checked once the
// pair knows which fields it uses.
bool RecordInput::setValue(Field field, std::string_view value, bool fromJsonNumber) {
  if (field == none) return true;
  values_[field] = value;
  given_[field] = !value.empty();
  if (field == inputField) inputGiven_ = !fromJsonNumber;
  if (fromJsonNumber) {
    if (!isNumberField(field)) return fail("is not a string", field);
    if (!jsonInteger(value, &numbers_[field]))
      return failWith(field, value, "is not a whole number");
    // The line shows a number as the console would read it.
    if (value.find_first_of(".eE") != std::string_view::npos) {
      char digits[16];
      const auto end = std::to_chars(digits, digits + sizeof digits, numbers_[field]).ptr;
      values_[field].assign(digits, end);
    }
  }
  return true;
}

// A used side field: one item of a console line, and of its item's kind.
bool RecordInput::checkValue(Field field) {
  const std::string_view value = values_[field];
  if (!isOneItem(value)) return failWith(field, value, "is not one item");
  if (field == lType && value.size() == 1 && (value[0] == 'e' || value[0] == 'h'))
    return failWith(field, value, "is a command, not a codec type");
  if (isNumberField(field) && !consoleNumber(value, &numbers_[field]))
    return failWith(field, value, "is not a whole number");
  if (field % 6 == 5 && value.size() != 1) return failWith(field, value, "is not one character");
  return true;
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
// number that side also has.
bool RecordInput::makePair() {
  const bool localBySets = !given_[lNumber];
  const bool distantBySets = localBySets || !given_[dNumber];
  using Fields = std::span<const std::uint8_t>;
  const Fields fields = localBySets     ? Fields(tenItemFields)
                        : distantBySets ? Fields(sevenItemFields)
                                        : Fields(fourItemFields);
  for (const std::uint8_t f : fields) {
    const auto field = static_cast<Field>(f);
    if (!given_[field])
      return fail(field == lType || field == dType ? "is missing"
                  : f < dType                      ? "is missing (or the side's number)"
                  : localBySets
                      ? "is missing: a local side given by its sets needs the distant side's sets"
                      : "is missing (or the side's number)",
                  field);
    if (!checkValue(field)) return false;
  }
  if (given_[labelField] && values_[labelField].find('\n') != std::string::npos)
    return failWith(labelField, values_[labelField], "holds a line end");
  // The line of the items, then each item pointing into it.
  scanned_.format = static_cast<int>(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line_ += ' ';
    itemStart_[i] = line_.size();
    line_ += values_[fields[i]];
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string_view value = values_[fields[i]];
    scanned_.items[i] = {std::string_view(line_).substr(itemStart_[i], value.size()),
                         isNumberField(fields[i]) ? numbers_[fields[i]] : 0};
  }
  scanned_.kind = LineKind::accepted;
  scanned_.refusal = Refusal::none;
  return true;
}

bool RecordInput::readCsvHeader(std::string_view text) {
  if (text.find('\r') != std::string_view::npos)
    return failAs("the header row", {},
                  "holds a CR: a CR alone does not end a row (a line ends with LF or CR LF)");
  columns_.clear();
  headerNames_.clear();
  if (!readCsv(text, true)) return false;
  std::vector<std::string_view> names(headerNames_.begin(), headerNames_.end());
  std::erase(names, std::string_view());
  std::sort(names.begin(), names.end());
  if (const auto twice = std::adjacent_find(names.begin(), names.end()); twice != names.end()) {
    return failAs("the header names", *twice, "twice", true);
  }
  if (std::none_of(columns_.begin(), columns_.end(), [](Field f) { return f != none; }))
    return failAs("the header row", {},
                  "names no field of a record (l_type, l_number, l_acs, l_scs, l_macs, l_om, "
                  "d_type, ..., label): a file's first row is its header");
  return true;
}

bool RecordInput::readCsv(std::string_view text, bool header) {
  std::size_t at = 0;
  for (std::size_t column = 0;; ++column) {
    bool more = false;
    switch (readCsvField(text, &at, &scratch_, &more)) {
      case CsvFault::none: break;
      case CsvFault::unclosed: return fail("has a quoted field that is not closed", none);
      case CsvFault::quoteInUnquoted:
        return fail("is not a CSV row: a field that is not quoted holds a quote", none);
      case CsvFault::moreAfterQuoted:
        return fail("is not a CSV row: a quoted field is followed by more", none);
    }
    if (header) {
      columns_.push_back(static_cast<Field>(fieldOf(scratch_)));
      headerNames_.push_back(scratch_);
    } else if (column < columns_.size() && !setValue(columns_[column], scratch_, false)) {
      return false;
    }
    if (!more) return true;
  }
}

bool RecordInput::readJson(std::string_view text) {
  JsonText json(text);
  if (!json.take('{')) return fail("is not a JSON object", none);
  std::string name;
  if (json.take('}')) return json.atEnd() || fail("is not one JSON object", none);
  for (;;) {
    json.blanks();
    const std::size_t keyStart = json.at();
    if (!json.string(&name)) return fail("is not a JSON object", none);
    const std::string_view key = json.since(keyStart);
    if (!json.take(':')) return fail("is not a JSON object", none);
    const std::size_t f = fieldOf(name);
    const Field field = f < fieldCount ? static_cast<Field>(f) : none;
    if (field != none) {
      if (seen_[field]) return fail("is given twice", field);
      seen_[field] = true;
    } else {
      if (std::find(otherKeys_.begin(), otherKeys_.end(), key) != otherKeys_.end()) {
        return failAs("the record names", key.substr(1, key.size() - 2), "twice", true);
      }
      otherKeys_.push_back(key);
    }
    const char c = json.peek();
    std::string_view number;
    if (field == none) {
      if (!json.skipValue(&scratch_)) return fail("is not a JSON object", none);
    } else if (c == '"') {
      if (!json.string(&scratch_)) return fail("is not a JSON object", none);
      if (!setValue(field, scratch_, false)) return false;
    } else if (c == '-' || isDigit(c)) {
      if (!json.number(&number) || (json.peek() != ',' && json.peek() != '}'))
        return fail("is not a JSON value", field);
      if (!setValue(field, number, true)) return false;
    } else if (json.word("null")) {
      given_[field] = false;
    } else if (json.skipValue(&scratch_)) {
      return fail(isNumberField(field) ? "is not a whole number" : "is not a string", field);
    } else {
      return fail("is not a JSON value", field);
    }
    if (json.take(',')) continue;
    if (!json.take('}') || !json.atEnd()) return fail("is not a JSON object", none);
    return true;
  }
}

}  // namespace tfo
