// SPDX-License-Identifier: Apache-2.0
// Formatted scanning of one read line by the rules of the C library: text
// items, numbers with an optional sign, single characters, white space as
// the C locale knows it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "read/line_input.h"

namespace tfo {

enum class ItemKind : std::uint8_t { text, number, character };

struct ScanItem {
  std::string_view text;  // what the item was read from
  std::int32_t number;    // for number items, saturated to 32 bits
};

// How the scanner sees a character: white space as the C locale knows it,
// the NUL that ends the text, or anything else.
enum class CharClass : std::uint8_t { ordinary, space, end };
inline constexpr auto charClasses = [] {
  std::array<CharClass, 256> classes{};
  for (char c : std::string_view(" \t\n\v\f\r"))
    classes[static_cast<unsigned char>(c)] = CharClass::space;
  classes[0] = CharClass::end;
  return classes;
}();
constexpr CharClass classOf(char c) { return charClasses[static_cast<unsigned char>(c)]; }

// How many of the eight characters at p come before the first one below
// '!': white space, the NUL, or another control character. Most items are
// shorter than eight, so one test usually finds where an item ends, where a
// test per character would often be mispredicted: a fifth off reading text
// items of varied lines (bench textItems), a tenth off a whole script. In the word the first
// character is the lowest byte; the borrow of the subtraction can mark bytes
// after the first such byte, never before it.
inline std::size_t charsBeforeControl(const char* p) {
  if constexpr (std::endian::native != std::endian::little) return 0;  // go byte by byte
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  const std::uint64_t below = (word - 0x2121212121212121u) & ~word & 0x8080808080808080u;
  return below == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(below)) / 8;
}

// Reads the items of one line in turn, in place: every item first skips
// white space; text runs to the next white space, a number is an optional
// sign and digits, a character is one byte. What one read holds (the first
// maxRead bytes) is read, and a NUL byte ends it. A copy of a scanner
// resumes where it was.
class Scanner {
 public:
  explicit Scanner(std::string_view line)
      : at_(line.data()), end_(line.data() + std::min(line.size(), maxRead)) {}

  // Each reads one item of its kind; false when it cannot be assigned. They
  // run for every item of every line, so they are always inlined.
  [[gnu::always_inline]] bool text(ScanItem* item) {
    const char* at = itemStart();
    if (at == nullptr) return false;
    const char* const start = at;
    // Eight bytes a test while eight remain, then byte by byte; past other
    // control characters, which belong to the item.
    for (std::size_t run = 8; run == 8 && end_ - at >= 8; at += run) run = charsBeforeControl(at);
    while (at < end_ && classOf(*at) == CharClass::ordinary) ++at;
    return assign(start, at, item);
  }
  [[gnu::always_inline]] bool number(ScanItem* item) {
    const char* at = itemStart();
    if (at == nullptr) return false;
    const char* const start = at;
    const bool read = scanNumber(&at, end_, &item->number);
    at_ = at;
    return read && assign(start, at, item);
  }
  [[gnu::always_inline]] bool character(ScanItem* item) {
    const char* at = itemStart();
    if (at == nullptr) return false;
    return assign(at, at + 1, item);
  }
  bool scan(ItemKind kind, ScanItem* item) {
    switch (kind) {
      case ItemKind::text: return text(item);
      case ItemKind::number: return number(item);
      case ItemKind::character: return character(item);
    }
    return false;
  }
  // Whether nothing but white space is left.
  bool exhausted() { return itemStart() == nullptr; }

 private:
  // Where the next item starts; null when the read ends first, at its end or
  // at a NUL.
  [[gnu::always_inline]] const char* itemStart() {
    while (at_ < end_ && classOf(*at_) == CharClass::space) ++at_;
    return at_ < end_ && *at_ != '\0' ? at_ : nullptr;
  }
  bool assign(const char* start, const char* end, ScanItem* item) {
    at_ = end;
    item->text = {start, static_cast<std::size_t>(end - start)};
    return true;
  }

  // Values beyond 32 bits saturate, so they meet the ordinary range checks.
  [[gnu::always_inline]] static bool scanNumber(const char** cursor, const char* end,
                                                std::int32_t* number) {
    const char* at = *cursor;
    const bool negative = *at == '-';
    if (*at == '-' || *at == '+') ++at;
    const char* const digits = at;
    constexpr std::int64_t cap = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; at < end && *at >= '0' && *at <= '9'; ++at)
      magnitude = std::min(cap, magnitude * 10 + (*at - '0'));
    *cursor = at;
    if (at == digits) return false;
    *number = static_cast<std::int32_t>(negative ? -magnitude : std::min(magnitude, cap - 1));
    return true;
  }

  const char* at_;
  const char* end_;
};

}  // namespace tfo
