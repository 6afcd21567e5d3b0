// SPDX-License-Identifier: Apache-2.0
// What the readers of records share: the keys they know (found by a perfect
// hash), which fields are numbers, a field's value set as given, and a fault.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "read/record_input.h"
#include "tfo/tfo.h"

namespace tfo {

namespace record_fields {

// The keys of a record that is read: the fields first, in the order of
// RecordInput::Field, then the other fields of tfo's records (trace aside),
// which are passed over (and told apart from each other without a search).
using F = RecordField;
inline constexpr F readFields[] = {
    F::localType,   F::localNumber, F::localAcs,      F::localScs,   F::localMacs,
    F::localOm,     F::distantType, F::distantNumber, F::distantAcs, F::distantScs,
    F::distantMacs, F::distantOm,   F::label,         F::input,
};
inline constexpr std::size_t knownCount = static_cast<std::size_t>(recordFieldCount) - 1;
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
inline constexpr std::array<std::string_view, knownCount> knownNames = makeKnownNames();
inline constexpr const std::string_view* fieldNames = knownNames.data();
static_assert(knownCount <= 32, "a bit for each known key");
static_assert(static_cast<F>(knownCount) == F::trace, "every field but the trace is known");

// A perfect hash of the known keys: their length and three of their bytes.
inline constexpr std::size_t nameSlots = 64;
inline constexpr std::size_t shortestName = 4, longestName = 12;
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
inline constexpr NameTable nameTable = makeNameTable();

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

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A side's number and its MACS; by a table, for every field of a record.
inline constexpr std::array<bool, 16> numberFields = {false, true, false, false, true, false,
                                                      false, true, false, false, true, false};
constexpr bool isNumberField(int field) { return numberFields[static_cast<std::size_t>(field)]; }

}  // namespace record_fields

// Each field's value as given: empty is none. A value is checked once the
// pair knows which fields it uses.
[[gnu::always_inline]] inline void RecordInput::setText(Field field, std::string_view value) {
  values_[field] = value;
  given_[field] = !value.empty();
  if (field == inputField) inputGiven_ = true;
}

inline bool RecordInput::fail(std::string_view why, Field field) {
  return failAs(field == none ? std::string_view("the record") : record_fields::fieldNames[field],
                {}, why);
}

// "l_type "e 1" is not one item": the field, its value, what is wrong with it.
inline bool RecordInput::failWith(Field field, std::string_view value, std::string_view why) {
  return failAs(record_fields::fieldNames[field], value, why, true);
}

inline bool RecordInput::failAs(std::string_view subject, std::string_view value,
                                std::string_view why, bool quoted) {
  fault_ = {subject, value, quoted, why};
  return false;
}

}  // namespace tfo
