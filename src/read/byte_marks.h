// SPDX-License-Identifier: Apache-2.0
// The next byte of a text that a reader of records must look at (a quote, a
// comma, a backslash, a control character, a line end), found sixteen bytes
// at a time where the machine has SSE2, a byte at a time otherwise. Reads
// only the text's own bytes: its last sixteen are loaded once more, the
// bytes before the place masked off.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tfo {

// The bytes that stop a search.
enum class Marks : unsigned char {
  quote,           // '"'
  commaOrQuote,    // ',' '"'
  quoteOrLineEnd,  // '"' '\n'
  jsonStringStop,  // '"' '\\', and a control character (below 0x20)
};

namespace marks_detail {

constexpr bool isMark(Marks marks, char c) {
  switch (marks) {
    case Marks::quote: return c == '"';
    case Marks::commaOrQuote: return c == ',' || c == '"';
    case Marks::quoteOrLineEnd: return c == '"' || c == '\n';
    case Marks::jsonStringStop:
      return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
  }
  return false;
}

#if defined(__SSE2__)
// A bit for each of the sixteen bytes that is a mark.
template <Marks marks>
[[gnu::always_inline]] inline unsigned marksIn(const char* at) {
  const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i found = _mm_cmpeq_epi8(w, _mm_set1_epi8('"'));
  if constexpr (marks == Marks::commaOrQuote)
    found = _mm_or_si128(found, _mm_cmpeq_epi8(w, _mm_set1_epi8(',')));
  if constexpr (marks == Marks::quoteOrLineEnd)
    found = _mm_or_si128(found, _mm_cmpeq_epi8(w, _mm_set1_epi8('\n')));
  if constexpr (marks == Marks::jsonStringStop) {
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(w, _mm_set1_epi8(0x1F)), w);
    found = _mm_or_si128(_mm_or_si128(found, control), _mm_cmpeq_epi8(w, _mm_set1_epi8('\\')));
  }
  return static_cast<unsigned>(_mm_movemask_epi8(found));
}
#endif

}  // namespace marks_detail

// The place of the first mark in text at or after `at`, or text.size().
template <Marks marks>
[[gnu::always_inline]] inline std::size_t findMark(std::string_view text, std::size_t at) {
  const char* const data = text.data();
  const std::size_t size = text.size();
#if defined(__SSE2__)
  using marks_detail::marksIn;
  for (; at + 16 <= size; at += 16) {
    if (const unsigned found = marksIn<marks>(data + at); found != 0)
      return at + static_cast<std::size_t>(std::countr_zero(found));
  }
  if (at >= size) return size;
  if (size >= 16) {
    // The last sixteen bytes again, those before `at` shifted out.
    const unsigned found = marksIn<marks>(data + size - 16) >> (at + 16 - size);
    return found != 0 ? at + static_cast<std::size_t>(std::countr_zero(found)) : size;
  }
#endif
  for (; at < size; ++at) {
    if (marks_detail::isMark(marks, data[at])) return at;
  }
  return size;
}

}  // namespace tfo
