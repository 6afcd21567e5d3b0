// SPDX-License-Identifier: Apache-2.0
// A JSON record read: tfo's own by a step compiled for each key in the order
// it writes them, any other JSON object by a small reader of one JSON text.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "read/byte_marks.h"
#include "read/record_fields.h"
#include "read/record_input.h"

namespace tfo {

using namespace record_fields;

namespace {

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

// The same for a side field's string, and whether it is one item of a
// console line: its closing quote the first of its bytes that is a stop, a
// blank, ';' or '#' (those of a console line's white space are control
// characters), within its first sixteen bytes; else searched again, and its
// bytes checked where its line is made.
[[gnu::always_inline]] inline std::size_t sideStringWithRoom(std::string_view text, std::size_t at,
                                                             bool* oneItem) {
#if defined(__SSE2__)
  const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
  const __m128i stops = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(w, _mm_set1_epi8('"')), _mm_cmpeq_epi8(w, _mm_set1_epi8('\\'))),
      _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(w, _mm_set1_epi8(' ')), w),
                   _mm_or_si128(_mm_cmpeq_epi8(w, _mm_set1_epi8(';')),
                                _mm_cmpeq_epi8(w, _mm_set1_epi8('#')))));
  if (const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(stops))) [[likely]] {
    const std::size_t stop = at + static_cast<std::size_t>(std::countr_zero(found));
    *oneItem = text[stop] == '"';
    if (*oneItem) [[likely]]
      return stop;
  }
#endif
  *oneItem = false;
  return stringStopWithRoom(text, at);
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
          if (code >= 0xD800 && code < 0xE000) code = pairedWith(code);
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
  // A surrogate escaped: with the low one escaped right after it, the
  // character they make; alone (high or low), no character, and so U+FFFD,
  // as a byte that is no UTF-8 is written, the escape after it read on its own.
  std::uint32_t pairedWith(std::uint32_t surrogate) {
    const std::size_t next = at_;
    std::uint32_t low;
    if (surrogate < 0xDC00 && text_.substr(at_, 2) == "\\u" && (at_ += 2, hex4(&low)) &&
        low >= 0xDC00 && low < 0xE000)
      return 0x10000 + ((surrogate - 0xD800) << 10) + (low - 0xDC00);
    at_ = next;
    return 0xFFFD;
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

}  // namespace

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

// The bytes of a tail that its hash reads, its first: every tail of tfo's
// has as many (its shortest, a refused line's, some 190), and they are
// there to be read before its end is known.
constexpr std::size_t tailHashed = 176;
static_assert(tailHashed % 16 == 0);

// A hash of the first tailHashed bytes from p, the place of a tail among
// those seen: each of their runs of sixteen, summed in two sums by their
// place. (A few runs here and there missed the middle, where the tails of
// one verdict differ in their sets.)
std::size_t tailHash(const char* p) {
  std::uint64_t low, high;
#if defined(__SSE2__)
  const auto load = [&](std::size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
  };
  __m128i even = load(0), odd = load(16);
  for (std::size_t at = 32; at + 32 <= tailHashed; at += 32) {
    even = _mm_add_epi64(load(at), even);
    odd = _mm_add_epi64(load(at + 16), odd);
  }
  if constexpr (tailHashed % 32 != 0) even = _mm_add_epi64(load(tailHashed - 16), even);
  const __m128i sum = _mm_add_epi64(even, _mm_slli_epi64(odd, 1));
  low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(sum));
  high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
#else
  std::uint64_t sums[4] = {0, 0, 0, 0};
  for (std::size_t at = 0; at < tailHashed; at += 16) {
    std::uint64_t words[2];
    std::memcpy(words, p + at, 16);
    sums[at / 16 % 2 * 2] += words[0];
    sums[at / 16 % 2 * 2 + 1] += words[1];
  }
  low = sums[0] + (sums[2] << 1);
  high = sums[1] + (sums[3] << 1);
#endif
  const std::uint64_t hash = (low * 0x9E3779B97F4A7C15 + high) * 0xC2B2AE3D27D4EB4F;
  return static_cast<std::size_t>(hash >> 54);
}

}  // namespace

// Whether the bytes from p to the record's end are a tail seen before; its
// label then is as it was, at the same place in it. With the record at hand
// its end is not known: end is that of the bytes at hand (sixteen more may be
// read), and a tail seen is one followed by a line end there.
bool RecordInput::tailSeen(const char* p, const char* end) {
  const auto size = static_cast<std::size_t>(end - p);
  if (seenTails_ == nullptr) return false;
  if (atHand_ ? size + 16 < tailHashed : size < tailHashed || size > SeenTail::room) return false;
  const SeenTail& seen = (*seenTails_)[tailHash(p)];
  if (atHand_) {
    if (seen.size == 0 || seen.size >= size || p[seen.size] != '\n') return false;
    lineEnd_ = p + seen.size;
  } else if (seen.size != size) {
    return false;
  }
  if (std::memcmp(seen.bytes.data(), p, seen.size) != 0) return false;
  given_[labelField] = seen.labelSize != 0;
  if (seen.labelSize != 0) values_[labelField] = {p + seen.labelAt, seen.labelSize};
  return true;
}

// A record read to its end in the quick way: its tail kept, where its label
// (if any) is a view of it.
void RecordInput::rememberTail(std::string_view text) {
  const char* const end = text.data() + text.size();
  const auto size = static_cast<std::size_t>(end - tailAt_);
  if (size < tailHashed || size > SeenTail::room) return;
  const std::string_view label = values_[labelField];
  const bool labelled = given_[labelField];
  if (labelled && (label.data() < tailAt_ || label.data() + label.size() > end)) return;
  if (seenTails_ == nullptr) seenTails_ = std::make_unique<std::array<SeenTail, seenTailCount>>();
  SeenTail& seen = (*seenTails_)[tailHash(tailAt_)];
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
        stop->at = static_cast<std::size_t>((atHand_ ? lineEnd_ : end) - begin);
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
      // A side's field is checked as one item where its bytes are at hand.
      bool oneItem = false;
      std::size_t close = field < labelField ? sideStringWithRoom(text, start, &oneItem)
                                             : stringStopWithRoom(text, start);
      if (close >= text.size()) return stopQuickly(stop, p - begin, name, seenBefore, false);
      if (text[close] == '"') [[likely]] {
        if constexpr (field != none) setText(field, {begin + start, close - start});
        if constexpr (field < labelField) items_ |= std::uint32_t{oneItem} << field;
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
      // Most counts have a digit or two: those told at once.
      std::int32_t number = c - '0';
      std::size_t count = 1;
      if (isDigit(v[1])) {
        if (isDigit(v[2])) {
          count = digitsWithRoom(v);
        } else {
          count = 2;
          number = number * 10 + (v[1] - '0');
        }
      }
      const char* const after = v + count;
      // A count as tfo writes one: no leading zero, fraction or exponent.
      if ((*after != ',' && *after != '}') || (c == '0' && count != 1))
        return stopQuickly(stop, p - begin, name, seenBefore, false);
      if constexpr (field != none && isNumberField(field)) {
        if (count <= 9) [[likely]] {
          // A console number already, of the value just read.
          if (count > 2) {
            number = 0;
            for (std::size_t i = 0; i < count; ++i) number = number * 10 + (v[i] - '0');
          }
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

// The steps compiled once, for a record at hand and for one read as a line.
RecordInput::Quick RecordInput::readWrittenPairs(std::string_view text, const char* p,
                                                 QuickStop* stop) {
  return readWrittenPair<0>(text, p, stop);
}

std::size_t RecordInput::readAtHand(std::string_view bytes, ScannedLine* scanned,
                                    Outcome* outcome) {
  if (bytes.empty() || bytes[0] != '{') return 0;
  tailAt_ = nullptr;
  startReading(bytes, bytes.data() + bytes.size() + 16);
  const std::size_t size = readJsonAtHand(bytes);
  if (size == 0) return 0;
  anyRecord_ = true;
  *outcome = readFields(scanned);
  return size + 1;
}

// The quick reading of a record at hand: the size of its text, where it
// reads it whole and its line end follows it.
std::size_t RecordInput::readJsonAtHand(std::string_view bytes) {
  atHand_ = true;
  lineEnd_ = nullptr;
  QuickStop stop;
  const Quick quick = readWrittenPairs(bytes, bytes.data() + 1, &stop);
  atHand_ = false;
  if (quick != Quick::ended || bytes[stop.at] != '\n') return 0;
  if (tailAt_ != nullptr) rememberTail(bytes.substr(0, stop.at));
  return stop.at;
}

bool RecordInput::readJson(std::string_view text) {
  JsonText json(text);
  if (!json.take('{')) return fail("is not a JSON object", none);
  if (json.take('}')) return json.atEnd() || fail("is not one JSON object", none);
  QuickStop stop;
  const Quick quick = readWrittenPairs(text, text.data() + json.at(), &stop);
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
