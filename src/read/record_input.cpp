// SPDX-License-Identifier: Apache-2.0
// Reading a record: a CSV row by its header, or a JSON object, into the
// fields of a pair, each checked as one item, and the items of its line.
#include "read/record_input.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

#include "read/byte_marks.h"
#include "read/csv_fields.h"
#include "read/scanner.h"

namespace tfo {

namespace {

// The keys of a record that is read: the fields first, in the order of
// RecordInput::Field, then the other fields of tfo's records (trace aside),
// which are passed over (and told apart from each other without a search).
using F = RecordField;
constexpr F readFields[] = {
    F::localType,   F::localNumber, F::localAcs,      F::localScs,   F::localMacs,
    F::localOm,     F::distantType, F::distantNumber, F::distantAcs, F::distantScs,
    F::distantMacs, F::distantOm,   F::label,         F::input,
};
constexpr std::size_t knownCount = static_cast<std::size_t>(recordFieldCount) - 1;
constexpr std::array<std::string_view, knownCount> makeKnownNames() {
  std::array<std::string_view, knownCount> names{};
  std::size_t count = 0;
  for (const F field : readFields) names[count++] = recordFieldName(field);
  for (std::size_t f = 0; f < knownCount; ++f) {
    const F field = static_cast<F>(f);
    if (std::find(std::begin(readFields), std::end(readFields), field) == std::end(readFields))
      names[count++] = recordFieldName(field);
  }
  return names;
}
constexpr std::array<std::string_view, knownCount> knownNames = makeKnownNames();
constexpr const std::string_view* fieldNames = knownNames.data();
static_assert(knownCount <= 32, "a bit for each known key");
static_assert(static_cast<F>(knownCount) == F::trace, "every field but the trace is known");

// A perfect hash of the known keys: their length and three of their bytes.
constexpr std::size_t nameSlots = 64;
constexpr std::size_t shortestName = 4, longestName = 12;
constexpr std::size_t nameSlot(std::size_t size, unsigned char first, unsigned char third,
                               unsigned char last) {
  return (size * 2 + first * 33u + third * 8u + last) % nameSlots;
}

// A key of 4 to 16 bytes as two words that cover it (they overlap): its
// first and its last four bytes, or eight. As a load from memory gives them.
constexpr std::uint64_t wordOf(std::string_view bytes) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::size_t shift = std::endian::native == std::endian::little ? i : bytes.size() - 1 - i;
    word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * shift);
  }
  return word;
}
struct NameWords {
  std::uint64_t first = 0, last = 0;
  std::size_t size = 0;
};
constexpr NameWords wordsOf(std::string_view name) {
  const std::size_t part = name.size() >= 8 ? 8 : 4;
  return {wordOf(name.substr(0, part)), wordOf(name.substr(name.size() - part)), name.size()};
}
// The same from memory, for a key of 4 to 16 bytes.
[[gnu::always_inline]] inline NameWords wordsAt(const char* at, std::size_t size) {
  NameWords words{0, 0, size};
  if (size >= 8) {
    std::memcpy(&words.first, at, 8);
    std::memcpy(&words.last, at + size - 8, 8);
  } else {
    std::uint32_t first, last;
    std::memcpy(&first, at, 4);
    std::memcpy(&last, at + size - 4, 4);
    words.first = first;
    words.last = last;
  }
  return words;
}

struct NameTable {
  std::array<std::uint8_t, nameSlots> known{};  // the known key's index + 1, or 0
  std::array<NameWords, knownCount> words{};
};
constexpr NameTable makeNameTable() {
  NameTable table;
  for (std::size_t k = 0; k < knownCount; ++k) {
    const std::string_view name = knownNames[k];
    if (name.size() < shortestName || name.size() > longestName)
      throw "a key out of the hash's lengths";
    std::uint8_t& slot = table.known[nameSlot(name.size(), static_cast<unsigned char>(name[0]),
                                              static_cast<unsigned char>(name[2]),
                                              static_cast<unsigned char>(name.back()))];
    if (slot != 0) throw "two keys in one slot";
    slot = static_cast<std::uint8_t>(k + 1);
    table.words[k] = wordsOf(name);
  }
  return table;
}
constexpr NameTable nameTable = makeNameTable();

// The keys in the order tfo writes them: a record of tfo's is read with each
// key foreseen from the one before it, `"key":` compared in two words.
constexpr std::array<std::string_view, knownCount> makeWrittenOrder() {
  std::array<std::string_view, knownCount> names{};
  for (std::size_t f = 0; f < knownCount; ++f) names[f] = recordFieldName(static_cast<F>(f));
  return names;
}
constexpr std::array<std::string_view, knownCount> writtenOrder = makeWrittenOrder();
constexpr std::size_t indexOfName(std::string_view name) {
  for (std::size_t k = 0; k < knownCount; ++k) {
    if (knownNames[k] == name) return k;
  }
  throw "a written key that is not known";
}
struct KeysForeseen {
  std::size_t first = 0;                             // the first key's index
  std::array<std::size_t, knownCount + 1> next{};    // after each key (knownCount: none)
  std::array<NameWords, knownCount + 1> patterns{};  // `"key":` as words
};
constexpr KeysForeseen foreseeKeys() {
  KeysForeseen keys;
  keys.first = indexOfName(writtenOrder[0]);
  keys.next.fill(keys.first);
  for (std::size_t w = 0; w < std::size(writtenOrder); ++w) {
    const std::size_t k = indexOfName(writtenOrder[w]);
    keys.next[k] = w + 1 < std::size(writtenOrder) ? indexOfName(writtenOrder[w + 1]) : knownCount;
    std::array<char, longestName + 3> pattern{};
    pattern[0] = '"';
    for (std::size_t i = 0; i < knownNames[k].size(); ++i) pattern[i + 1] = knownNames[k][i];
    pattern[knownNames[k].size() + 1] = '"';
    pattern[knownNames[k].size() + 2] = ':';
    keys.patterns[k] = wordsOf({pattern.data(), knownNames[k].size() + 3});
  }
  keys.patterns[knownCount] = {~std::uint64_t{0}, ~std::uint64_t{0}, 16};  // matches nothing
  return keys;
}
constexpr KeysForeseen keysForeseen = foreseeKeys();

// The known keys of the first `written` keys of the written order.
constexpr std::uint32_t namesBefore(std::size_t written) {
  std::uint32_t names = 0;
  for (std::size_t w = 0; w < written; ++w)
    names |= std::uint32_t{1} << indexOfName(writtenOrder[w]);
  return names;
}

// The index of a known key, or knownCount: one slot looked at, and the key
// compared with its name in two words.
[[gnu::always_inline]] inline std::size_t knownName(std::string_view name) {
  const std::size_t size = name.size();
  if (size < shortestName || size > longestName) return knownCount;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(name[i]); };
  const std::size_t known = nameTable.known[nameSlot(size, byte(0), byte(2), byte(size - 1))];
  if (known == 0) return knownCount;
  const NameWords& words = nameTable.words[known - 1];
  const NameWords given = wordsAt(name.data(), size);
  return words.size == size && words.first == given.first && words.last == given.last ? known - 1
                                                                                      : knownCount;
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

// How many digits start the text at p (a digit), in a text followed by a
// control character and sixteen bytes that may be read: eight bytes tested at
// a time, each byte with its high bit set where it is no digit (the carry of
// a sum can only mark bytes after the first one marked).
[[gnu::always_inline]] inline std::size_t digitsWithRoom(const char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t bytes = 0x0101010101010101;
    for (std::size_t count = 0;; count += 8) {
      std::uint64_t word;
      std::memcpy(&word, p + count, 8);
      const std::uint64_t offset = word ^ (bytes * '0');
      const std::uint64_t other = ((offset + bytes * 0x76) | offset) & (bytes * 0x80);
      if (other != 0) return count + static_cast<std::size_t>(std::countr_zero(other)) / 8;
    }
  }
  std::size_t count = 0;
  while (isDigit(p[count])) ++count;
  return count;
}

// The first stop of a string from `at` (a quote, a backslash, a control
// character), in a text followed by a control character and sixteen bytes
// that may be read: sixteen bytes at a time, its end not checked.
[[gnu::always_inline]] inline std::size_t stringStopWithRoom(std::string_view text,
                                                             std::size_t at) {
#if defined(__SSE2__)
  for (;; at += 16) {
    if (const unsigned found = marks_detail::marksIn<Marks::jsonStringStop>(text.data() + at))
      return at + static_cast<std::size_t>(std::countr_zero(found));
  }
#else
  return findMark<Marks::jsonStringStop>(text, at);
#endif
}

// The escapes a string passed over may have without being read by the
// reader of any JSON text: those of one byte after the backslash.
constexpr auto simpleEscapes = [] {
  std::array<bool, 256> simple{};
  for (const char c : std::string_view("\"\\/bfnrt")) simple[static_cast<unsigned char>(c)] = true;
  return simple;
}();
// The closing quote of a string from the first of its bytes that is no plain
// character (text[at]), where that and every one after it is a simple escape;
// else 0, for the reader of any JSON text to read it.
std::size_t passEscapes(std::string_view text, std::size_t at) {
  for (;;) {
    if (text[at] != '\\' || at + 1 >= text.size() ||
        !simpleEscapes[static_cast<unsigned char>(text[at + 1])])
      return 0;
    at = findMark<Marks::jsonStringStop>(text, at + 2);
    if (at >= text.size()) return 0;
    if (text[at] == '"') return at;
  }
}

// A JSON number's value, when it is an integer: saturated to 32 bits as the
// console's numbers are. False for a fraction, or a number beyond a double's
// range (1e400), which no program writing JSON means as a count.
bool jsonIntegerAnyForm(std::string_view number, std::int32_t* value) {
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

bool jsonInteger(std::string_view number, std::int32_t* value) {
  // As tfo writes a count: up to nine digits, no sign, fraction or exponent.
  if (number.size() <= 9 && isDigit(number[0])) [[likely]] {
    std::int32_t plain = 0;
    for (const char c : number) {
      if (!isDigit(c)) return jsonIntegerAnyForm(number, value);
      plain = plain * 10 + (c - '0');
    }
    *value = plain;
    return true;
  }
  return jsonIntegerAnyForm(number, value);
}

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

bool isJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A small reader of one JSON text; what a record of tfo's has (no blanks,
// strings mostly without escapes) is read inline in few steps.
class JsonText {
 public:
  explicit JsonText(std::string_view text) : text_(text) {}
  // Blanks, which a record of tfo's has none of: one test when there are none
  // (every blank is below '!', and so is no other byte a JSON text may have here).
  [[gnu::always_inline]] void blanks() {
    if (at_ < text_.size() && static_cast<unsigned char>(text_[at_]) <= ' ') [[unlikely]]
      moreBlanks();
  }
  [[gnu::always_inline]] bool take(char c) {
    if (at_ < text_.size() && text_[at_] == c) [[likely]] {
      ++at_;
      return true;
    }
    blanks();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool atEnd() {
    blanks();
    return at_ == text_.size();
  }
  [[gnu::always_inline]] char peek() {
    blanks();
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  std::size_t at() const { return at_; }
  void seek(std::size_t at) { at_ = at; }
  std::string_view since(std::size_t start) const { return {text_.data() + start, at_ - start}; }
  // Whether the text here is the pattern of a key (`"key":`), taken if so.
  [[gnu::always_inline]] bool takePattern(const NameWords& pattern) {
    if (text_.size() - at_ < pattern.size) return false;
    const NameWords given = wordsAt(text_.data() + at_, pattern.size);
    if (given.first != pattern.first || given.last != pattern.last) return false;
    at_ += pattern.size;
    return true;
  }
  // A string: a view of its text where it holds no escape, or else
  // unescaped into storage. Its quotes, backslashes and control characters
  // are found sixteen bytes at a time.
  [[gnu::always_inline]] bool string(std::string_view* value, std::string* storage) {
    if (!take('"')) return false;
    const std::size_t start = at_;
    const std::size_t stop = findMark<Marks::jsonStringStop>(text_, at_);
    if (stop >= text_.size()) return false;
    if (text_[stop] == '"') [[likely]] {
      *value = {text_.data() + start, stop - start};
      at_ = stop + 1;
      return true;
    }
    storage->assign(text_.data() + start, stop - start);
    at_ = stop;
    if (!restOfString<true>(storage)) return false;
    *value = *storage;
    return true;
  }
  // A string passed over: checked as string() checks it, kept nowhere.
  [[gnu::always_inline]] bool skipString() {
    if (!take('"')) return false;
    const std::size_t stop = findMark<Marks::jsonStringStop>(text_, at_);
    if (stop >= text_.size()) return false;
    at_ = stop;
    if (text_[stop] == '"') [[likely]] {
      ++at_;
      return true;
    }
    return restOfString<false>(nullptr);
  }
  // A number as JSON writes one, its text in number; plain when it has no
  // fraction and no exponent.
  [[gnu::always_inline]] bool number(std::string_view* number, bool* plain) {
    blanks();
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (!digits()) {
      return false;
    }
    *plain = true;
    if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E'))
        [[unlikely]] {
      *plain = false;
      if (text_[at_] == '.') {
        ++at_;
        if (!digits()) return false;
      }
      if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
        ++at_;
        if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+')) ++at_;
        if (!digits()) return false;
      }
    }
    *number = since(start);
    return true;
  }
  template <std::size_t size>
  [[gnu::always_inline]] bool word(const char (&literal)[size]) {
    blanks();
    if (text_.size() - at_ < size - 1 || std::memcmp(text_.data() + at_, literal, size - 1) != 0)
      return false;
    at_ += size - 1;
    return true;
  }
  // A value passed over that is no array or object (their first bracket
  // not taken).
  [[gnu::always_inline]] bool skipScalar() {
    const char c = peek();
    if (c == '"') return skipString();
    std::string_view ignored;
    bool plain;
    if (c == '-' || isDigit(c)) return number(&ignored, &plain);
    return word("true") || word("false") || word("null");
  }
  // Any value, skipped whole, nested arrays and objects included; its
  // containers are kept apart by a stack of their closing brackets, so that
  // no depth of nesting runs out of room.
  bool skipValue() {
    std::string closing;
    for (;;) {
      const char c = peek();
      if (c == '[' || c == '{') {
        ++at_;
        closing.push_back(c == '[' ? ']' : '}');
        if (take(closing.back())) {
          closing.pop_back();
        } else {
          if (c == '{' && !(skipString() && take(':'))) return false;
          continue;
        }
      } else if (!skipScalar()) {
        return false;
      }
      // After a value: the next in its container, or the containers' ends.
      for (;;) {
        if (closing.empty()) return true;
        if (take(',')) {
          if (closing.back() == '}' && !(skipString() && take(':'))) return false;
          break;
        }
        if (!take(closing.back())) return false;
        closing.pop_back();
      }
    }
  }

 private:
  // The rest of a string from its first escape or control character, its
  // closing quote taken: unescaped into out, or only checked.
  template <bool keep>
  bool restOfString(std::string* out) {
    const auto put = [&](char c) {
      if constexpr (keep) out->push_back(c);
    };
    for (;;) {
      const std::size_t stop = findMark<Marks::jsonStringStop>(text_, at_);
      if (stop >= text_.size()) return false;
      if constexpr (keep) out->append(text_.data() + at_, stop - at_);
      at_ = stop;
      const char c = text_[at_++];
      if (c == '"') return true;
      if (c != '\\') return false;  // a control character
      if (at_ >= text_.size()) return false;
      switch (const char e = text_[at_++]) {
        case '"':
        case '\\':
        case '/': put(e); break;
        case 'b': put('\b'); break;
        case 'f': put('\f'); break;
        case 'n': put('\n'); break;
        case 'r': put('\r'); break;
        case 't': put('\t'); break;
        case 'u': {
          std::uint32_t code;
          if (!hex4(&code)) return false;
          if (code >= 0xD800 && code < 0xDC00) {  // a surrogate pair
            std::uint32_t low;
            if (!take('\\') || !take('u') || !hex4(&low) || low < 0xDC00 || low >= 0xE000)
              return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          if constexpr (keep) appendUtf8(out, code);
          break;
        }
        default: return false;
      }
    }
  }
  [[gnu::noinline]] void moreBlanks() {
    while (at_ < text_.size() && isJsonBlank(text_[at_])) ++at_;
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

// Whether a record's text holds nothing but the white space of JSON and CSV.
bool isBlankRecord(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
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
// A side's number and its MACS; by a table, for every field of a record.
constexpr std::array<bool, 16> numberFields = {false, true, false, false, true, false,
                                               false, true, false, false, true, false};
constexpr bool isNumberField(int field) { return numberFields[static_cast<std::size_t>(field)]; }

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

// A CSV record's state changes only at its quotes, at the commas before
// them and at a line end: the search goes from one quote to the next.
bool RecordInput::ends(std::string_view piece) {
  if (json_) return piece.ends_with('\n');
  const auto after = [](char c) {
    return c == '"' ? CsvState::quoted : c == ',' ? CsvState::fieldStart : CsvState::unquoted;
  };
  std::size_t at = 0;
  while (at < piece.size()) {
    if (csvState_ == CsvState::quoted) {
      at = findMark<Marks::quote>(piece, at);
      if (at == piece.size()) return false;  // a line end here is inside the quotes
      csvState_ = CsvState::quoteInQuoted;
      ++at;
    } else if (csvState_ == CsvState::quoteInQuoted) {
      // A doubled quote, or the field's end.
      const char c = piece[at++];
      csvState_ = after(c);
      if (c == '\n') return true;
    } else {
      // Outside quotes only a quote at a field's start opens them.
      const std::size_t mark = findMark<Marks::quoteOrLineEnd>(piece, at);
      if (mark > at) csvState_ = piece[mark - 1] == ',' ? CsvState::fieldStart : CsvState::unquoted;
      if (mark == piece.size()) return false;
      if (piece[mark] == '\n') return true;
      if (csvState_ == CsvState::fieldStart) csvState_ = CsvState::quoted;
      at = mark + 1;
    }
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
  given_.fill(false);
  namesSeen_ = 0;
  counted_ = 0;
  inputGiven_ = false;
  otherKeys_.clear();
  line_ = {};
  label_ = {};
  fault_ = {};
  textBegin_ = text.data();
  readableEnd_ = text.data() + text.size() + (room ? 16 : 0);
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
  if (inputGiven_ && std::none_of(given_.begin(), given_.begin() + bothSidesFieldCount,
                                  [](bool given) { return given; }))
    return readInput() ? Outcome::line : Outcome::fault;
  return makePair(scanned) ? Outcome::pair : Outcome::fault;
}

// Each field's value as given: empty is none. A value is checked once the
// pair knows which fields it uses.
[[gnu::always_inline]] inline void RecordInput::setText(Field field, std::string_view value) {
  values_[field] = value;
  given_[field] = !value.empty();
  if (field == inputField) inputGiven_ = true;
}

bool RecordInput::setValue(Field field, std::string_view value, bool fromJsonNumber, bool plain) {
  if (field == none) return true;
  values_[field] = value;
  given_[field] = !value.empty();
  if (field == inputField) inputGiven_ = !fromJsonNumber;
  if (fromJsonNumber) {
    if (!isNumberField(field)) return fail("is not a string", field);
    if (!jsonInteger(value, &numbers_[field]))
      return failWith(field, value, "is not a whole number");
    // Up to nine digits: a console number already, of the value just read.
    if (plain && value.size() <= 9 && isDigit(value[0])) counted_ |= std::uint32_t{1} << field;
    // The line shows a number as the console would read it.
    if (!plain) {
      char digits[16];
      const auto end = std::to_chars(digits, digits + sizeof digits, numbers_[field]).ptr;
      unescaped_[field].assign(digits, end);
      values_[field] = unescaped_[field];
    }
  }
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
#if defined(__SSE2__)
    if (value.size() <= 16 && value.data() >= textBegin_ && value.data() + 16 <= readableEnd_)
        [[likely]] {
      __m128i bytes;
      const unsigned marks = notItemBytes(value.data(), &bytes) & ((1u << value.size()) - 1);
      if (marks != 0 && !counted) return failWith(field, value, "is not one item");
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + at), bytes);
    } else
#endif
    {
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
  scanned->format = fields == setsThenNumberFields ? setsThenNumberFormat : static_cast<int>(count);
  scanned->kind = LineKind::accepted;
  scanned->refusal = Refusal::none;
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

namespace {

// The rows read by the masks of their commas and quotes: those of up to
// this many bytes (a word of marks for each 64).
constexpr std::size_t quickRowWords = 32;
struct RowMarks {
  std::array<std::uint64_t, quickRowWords> marks;   // a comma or a quote
  std::array<std::uint64_t, quickRowWords> quotes;  // a quote
  std::size_t words;
  std::size_t size;
};

#if defined(__SSE2__)
[[gnu::always_inline]] inline void markRow(std::string_view text, RowMarks* row) {
  row->size = text.size();
  row->words = (text.size() + 63) / 64;
  for (std::size_t w = 0; w < row->words; ++w) {
    const char* bytes = text.data() + w * 64;
    alignas(16) char last[64];
    if (text.size() - w * 64 < 64) {
      // The row's last bytes, with zeros after them (no mark).
      std::memset(last, 0, sizeof last);
      std::memcpy(last, bytes, text.size() - w * 64);
      bytes = last;
    }
    std::uint64_t marks = 0, quotes = 0;
    for (int part = 0; part < 4; ++part) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
      const __m128i quote = _mm_cmpeq_epi8(b, _mm_set1_epi8('"'));
      const __m128i mark = _mm_or_si128(quote, _mm_cmpeq_epi8(b, _mm_set1_epi8(',')));
      quotes |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(quote))} << (16 * part);
      marks |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(mark))} << (16 * part);
    }
    row->marks[w] = marks;
    row->quotes[w] = quotes;
  }
}
#endif

}  // namespace

// A CSV row read by the masks of its commas and quotes: each field up to the
// next comma, a quoted one up to its next quote. Stops at the first field
// that is anything else (a doubled quote, a quote where none may be, a quote
// not closed) with *column and *at where it starts, for readCsvField to read
// from there; true when the row is read.
bool RecordInput::readCsvQuickly(std::string_view text, std::size_t* column, std::size_t* at) {
#if defined(__SSE2__)
  if (text.size() > quickRowWords * 64) return false;
  RowMarks row;
  markRow(text, &row);
  const std::size_t size = text.size(), columns = columns_.size();
  const Field* const fields = columns_.data();
  // The marks in turn: those of word w not yet passed.
  std::size_t w = 0;
  std::uint64_t marks = row.marks[0];
  const auto nextMark = [&]() {
    while (marks == 0) {
      if (++w >= row.words) return size;
      marks = row.marks[w];
    }
    const std::size_t mark = w * 64 + static_cast<std::size_t>(std::countr_zero(marks));
    marks &= marks - 1;
    return mark;
  };
  for (std::size_t start = 0, c = 0;; ++c) {
    std::size_t mark = nextMark(), valueStart = start;
    if (mark < size && text[mark] == '"') {
      // A quote opens a field at its start only; its closing quote, then a
      // comma or the row's end, and the marks from there.
      if (mark != start) return *column = c, *at = start, false;
      valueStart = start + 1;
      do mark = nextMark();
      while (mark < size && text[mark] != '"');
      if (mark >= size || (mark + 1 < size && text[mark + 1] != ',')) {
        *column = c;
        *at = start;
        return false;
      }
      if (mark + 1 < size) nextMark();  // the comma
      if (c < columns && fields[c] != none)
        setText(fields[c], {text.data() + valueStart, mark - valueStart});
      if (mark + 1 >= size) return true;
      start = mark + 2;
      continue;
    }
    if (c < columns && fields[c] != none) setText(fields[c], {text.data() + start, mark - start});
    if (mark >= size) return true;
    start = mark + 1;
  }
#else
  (void)text, (void)column, (void)at;
  return false;
#endif
}

bool RecordInput::readCsv(std::string_view text, bool header) {
  std::size_t at = 0, first = 0;
  if (!header && readCsvQuickly(text, &first, &at)) return true;
  for (std::size_t column = first;; ++column) {
    bool more = false;
    const Field field = column < columns_.size() ? columns_[column] : none;
    std::string_view value;
    std::string* storage = field != none ? &unescaped_[field] : &scratch_;
    switch (readCsvField(text, &at, &value, storage, &more)) {
      case CsvFault::none: break;
      case CsvFault::unclosed: return fail("has a quoted field that is not closed", none);
      case CsvFault::quoteInUnquoted:
        return fail("is not a CSV row: a field that is not quoted holds a quote", none);
      case CsvFault::moreAfterQuoted:
        return fail("is not a CSV row: a quoted field is followed by more", none);
    }
    if (header) {
      columns_.push_back(static_cast<Field>(std::min(knownName(value), std::size_t{none})));
      headerNames_.emplace_back(value);
    } else if (field != none) {
      setText(field, value);
    }
    if (!more) return true;
  }
}

// A key of a JSON object: a field, named once; or another key, which may be
// named once too (told apart as written, escapes and all).
bool RecordInput::readJsonKey(std::size_t name, std::string_view key, Field* field) {
  const bool escaped = key.size() - 2 != keyName_.size();
  if (name < fieldCount) {
    *field = static_cast<Field>(name);
    if ((namesSeen_ >> name & 1) != 0) return fail("is given twice", *field);
    namesSeen_ |= std::uint32_t{1} << name;
    return true;
  }
  *field = none;
  if (name < knownCount && !escaped) {
    if ((namesSeen_ >> name & 1) == 0) {
      namesSeen_ |= std::uint32_t{1} << name;
      return true;
    }
  } else if (std::find(otherKeys_.begin(), otherKeys_.end(), key) == otherKeys_.end()) {
    otherKeys_.push_back(key);
    return true;
  }
  return failAs("the record names", key.substr(1, key.size() - 2), "twice", true);
}

namespace {

// The first key after the sides' fields in the written order: from there to
// its end a record of tfo's repeats itself often (the verdict's fields, a
// label and note that are null).
constexpr std::size_t tailStart = [] {
  std::size_t w = 0;
  while (writtenOrder[w] != recordFieldName(RecordField::verdict)) ++w;
  return w;
}();

// What an accepted line's record has from its key "accepted" on, up to the
// sides' first key: a run compared whole (in three loads of sixteen bytes).
constexpr std::string_view usualRun = R"("accepted":true,"message":"","ignored":"",)";
constexpr std::size_t usualStart = [] {
  std::size_t w = 0;
  while (writtenOrder[w] != recordFieldName(RecordField::accepted)) ++w;
  return w;
}();
static_assert(writtenOrder[usualStart + 1] == "message" &&
              writtenOrder[usualStart + 2] == "ignored");
static_assert(usualRun.size() > 32 && usualRun.size() <= 48);
[[gnu::always_inline]] inline bool isUsualRun(const char* p) {
#if defined(__SSE2__)
  const auto equal = [&](std::size_t at) {
    const __m128i given = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const __m128i usual = _mm_loadu_si128(reinterpret_cast<const __m128i*>(usualRun.data() + at));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(given, usual)) == 0xFFFF;
  };
  return equal(0) && equal(16) && equal(usualRun.size() - 16);
#else
  return std::memcmp(p, usualRun.data(), usualRun.size()) == 0;
#endif
}

// A hash of the bytes from p to end (at least sixteen of them): their size
// and four runs of sixteen of them, spread over them. The place of a tail
// among those seen; another tail with the same runs may take it.
std::size_t tailHash(const char* p, const char* end) {
  const auto size = static_cast<std::size_t>(end - p);
  std::uint64_t words[8];
  std::memcpy(words, p, 16);
  std::memcpy(words + 2, p + (size - 16) / 3, 16);
  std::memcpy(words + 4, p + (size - 16) * 2 / 3, 16);
  std::memcpy(words + 6, end - 16, 16);
  std::uint64_t hash = size;
  for (const std::uint64_t word : words) hash = (hash ^ word) * 0x9E3779B97F4A7C15;
  return static_cast<std::size_t>(hash >> 56);
}

}  // namespace

// Whether the bytes from p to the record's end are a tail seen before; its
// label then is as it was, at the same place in it.
bool RecordInput::tailSeen(const char* p, const char* end) {
  const auto size = static_cast<std::size_t>(end - p);
  if (seenTails_ == nullptr || size < 16 || size > SeenTail::room) return false;
  const SeenTail& seen = (*seenTails_)[tailHash(p, end)];
  if (seen.size != size || std::memcmp(seen.bytes.data(), p, size) != 0) return false;
  given_[labelField] = seen.labelSize != 0;
  if (seen.labelSize != 0) values_[labelField] = {p + seen.labelAt, seen.labelSize};
  return true;
}

// A record read to its end in the quick way: its tail kept, where its label
// (if any) is a view of it.
void RecordInput::rememberTail(std::string_view text) {
  const char* const end = text.data() + text.size();
  const auto size = static_cast<std::size_t>(end - tailAt_);
  if (size < 16 || size > SeenTail::room) return;
  const std::string_view label = values_[labelField];
  const bool labelled = given_[labelField];
  if (labelled && (label.data() < tailAt_ || label.data() + label.size() > end)) return;
  if (seenTails_ == nullptr) seenTails_ = std::make_unique<std::array<SeenTail, seenTailCount>>();
  SeenTail& seen = (*seenTails_)[tailHash(tailAt_, end)];
  std::memcpy(seen.bytes.data(), tailAt_, size);
  seen.size = static_cast<std::uint16_t>(size);
  seen.labelAt = labelled ? static_cast<std::uint16_t>(label.data() - tailAt_) : 0;
  seen.labelSize = labelled ? static_cast<std::uint16_t>(label.size()) : 0;
}

// Where the quick reading of a record's pairs stopped, for the reading of
// any JSON text to go on from there; out of the way of the quick path.
RecordInput::Quick RecordInput::stopQuickly(QuickStop* stop, std::ptrdiff_t at,
                                            std::size_t foreseen, std::uint32_t namesSeen,
                                            bool afterValue) {
  *stop = {static_cast<std::size_t>(at), foreseen, afterValue};
  namesSeen_ = namesSeen;
  return Quick::stopped;
}

// The pairs of a record as tfo writes them, read with each key and its field
// known where the code is compiled: a step for each key of the written order,
// `"key":` compared in two words of the step's own constants, each value a
// string, a plain count, null, true or false, no blanks. Stops at the first
// pair that is anything else, for the reading of any JSON text to go on from
// there: at its key or after its value. The text has room after it (a
// control character and sixteen bytes that may be read): no load of up to
// sixteen bytes checks where the text ends, and no search runs past that
// character (which neither a key, a literal nor a count can hold).
template <std::size_t written>
[[gnu::always_inline]] inline RecordInput::Quick RecordInput::readWrittenPair(std::string_view text,
                                                                              const char* p,
                                                                              QuickStop* stop) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  if constexpr (written == knownCount) {
    // A key that tfo's records do not have, as the trace: read by any JSON's reader.
    return stopQuickly(stop, p - begin, knownCount, namesBefore(written), false);
  } else {
    constexpr std::size_t name = indexOfName(writtenOrder[written]);
    constexpr NameWords pattern = keysForeseen.patterns[name];
    constexpr Field field = name < fieldCount ? static_cast<Field>(name) : none;
    constexpr std::size_t nextName = keysForeseen.next[name];
    constexpr std::uint32_t seenBefore = namesBefore(written), seenAfter = namesBefore(written + 1);
    if constexpr (written == usualStart) {
      // An accepted line's record: its three pairs from here as one run.
      if (end - p > static_cast<std::ptrdiff_t>(usualRun.size()) && isUsualRun(p))
        return readWrittenPair<written + 3>(text, p + usualRun.size(), stop);
    }
    if constexpr (written == tailStart) {
      // The pairs after the sides': seen before in the same bytes, they
      // are known good, the label as it was.
      if (tailSeen(p, end)) {
        stop->at = text.size();
        return Quick::ended;
      }
      tailAt_ = p;
    }
    const NameWords given = wordsAt(p, pattern.size);
    if (given.first != pattern.first || given.last != pattern.last)
      return stopQuickly(stop, p - begin, name, seenBefore, false);
    const char* v = p + pattern.size;
    const char c = *v;
    if (c == '"') {
      const std::size_t start = static_cast<std::size_t>(v + 1 - begin);
      std::size_t close = stringStopWithRoom(text, start);
      if (close >= text.size()) return stopQuickly(stop, p - begin, name, seenBefore, false);
      if (text[close] == '"') [[likely]] {
        if constexpr (field != none) setText(field, {begin + start, close - start});
        v = begin + close + 1;
      } else if constexpr (field == none) {
        close = passEscapes(text, close);
        if (close == 0) return stopQuickly(stop, p - begin, name, seenBefore, false);
        v = begin + close + 1;
      } else {
        // Escapes in a field: unescaped by the reader of any JSON text.
        JsonText json(text);
        json.seek(static_cast<std::size_t>(v - begin));
        std::string_view value;
        if (!json.string(&value, &unescaped_[field]))
          return stopQuickly(stop, p - begin, name, seenBefore, false);
        setText(field, value);
        v = begin + json.at();
      }
    } else if (isDigit(c)) {
      const std::size_t count = digitsWithRoom(v);
      const char* const after = v + count;
      // A count as tfo writes one: no leading zero, fraction or exponent.
      if ((*after != ',' && *after != '}') || (c == '0' && count != 1))
        return stopQuickly(stop, p - begin, name, seenBefore, false);
      if constexpr (field != none && isNumberField(field)) {
        if (count <= 9) [[likely]] {
          // A console number already, of the value just read.
          std::int32_t number = 0;
          for (std::size_t i = 0; i < count; ++i) number = number * 10 + (v[i] - '0');
          values_[field] = {v, count};
          given_[field] = true;
          numbers_[field] = number;
          counted_ |= std::uint32_t{1} << field;
        } else if (!setValue(field, {v, count}, true)) {
          return Quick::fault;
        }
      } else if constexpr (field != none) {
        fail("is not a string", field);
        return Quick::fault;
      }
      v = after;
    } else if (c == 'n' && std::memcmp(v, "null", 4) == 0) {
      if constexpr (field != none) given_[field] = false;
      v += 4;
    } else if (field == none && c == 't' && std::memcmp(v, "true", 4) == 0) {
      v += 4;
    } else if (field == none && c == 'f' && std::memcmp(v, "false", 5) == 0) {
      v += 5;
    } else {
      return stopQuickly(stop, p - begin, name, seenBefore, false);
    }
    // After the value: the next pair, or the object's end.
    if (*v == ',') [[likely]]
      return readWrittenPair<written + 1>(text, v + 1, stop);
    if (*v == '}') {
      stop->at = static_cast<std::size_t>(v + 1 - begin);
      return Quick::ended;
    }
    return stopQuickly(stop, v - begin, nextName, seenAfter, true);
  }
}

bool RecordInput::readJson(std::string_view text) {
  JsonText json(text);
  if (!json.take('{')) return fail("is not a JSON object", none);
  if (json.take('}')) return json.atEnd() || fail("is not one JSON object", none);
  QuickStop stop;
  const Quick quick = readWrittenPair<0>(text, text.data() + json.at(), &stop);
  if (quick == Quick::fault) return false;
  if (quick == Quick::ended && stop.at == text.size() && tailAt_ != nullptr) rememberTail(text);
  json.seek(stop.at);
  if (quick == Quick::ended) return json.atEnd() || fail("is not a JSON object", none);
  std::size_t foreseen = stop.foreseen;
  bool afterValue = stop.afterValue;
  for (;; afterValue = false) {
    if (afterValue) {
      if (json.take(',')) continue;
      if (!json.take('}') || !json.atEnd()) return fail("is not a JSON object", none);
      return true;
    }
    const std::size_t keyStart = json.at();
    std::size_t name = foreseen;
    std::string_view key;
    if (json.takePattern(keysForeseen.patterns[foreseen])) [[likely]] {
      key = json.since(keyStart);
      key.remove_suffix(1);  // its colon
      keyName_ = {key.data() + 1, key.size() - 2};
    } else {
      json.blanks();
      const std::size_t start = json.at();
      if (!json.string(&keyName_, &scratch_)) return fail("is not a JSON object", none);
      key = json.since(start);
      if (!json.take(':')) return fail("is not a JSON object", none);
      name = knownName(keyName_);
    }
    foreseen = keysForeseen.next[std::min(name, knownCount)];
    Field field;
    if (!readJsonKey(name, key, &field)) return false;
    const char c = json.peek();
    std::string_view value;
    bool plain = true;
    if (field == none) {
      // Passed over, without a copy: a string or number inline, else whole.
      if (!(c == '[' || c == '{' ? json.skipValue() : json.skipScalar()))
        return fail("is not a JSON object", none);
    } else if (c == '"') {
      if (!json.string(&value, &unescaped_[field])) return fail("is not a JSON object", none);
      setText(field, value);
    } else if (c == '-' || isDigit(c)) {
      if (!json.number(&value, &plain) || (json.peek() != ',' && json.peek() != '}'))
        return fail("is not a JSON value", field);
      if (!setValue(field, value, true, plain)) return false;
    } else if (json.word("null")) {
      given_[field] = false;
    } else if (json.skipValue()) {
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
