// SPDX-License-Identifier: Apache-2.0
// Whether a text from the input can go into a record as it is: the test the
// record writers make of every text, sixteen bytes at a time where the
// machine has SSE2, eight at a time in a word otherwise.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "output/output.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tfo {

// Whether any of the text's bytes needs more than a copy: a byte beyond
// ASCII (checked as UTF-8), a control character, a quote, and for CSV a
// comma and DEL, for JSON a backslash. Eight bytes a test: no carry crosses
// a byte.
[[gnu::always_inline]] inline bool needsCareByWords(std::string_view text, bool json) {
  constexpr std::uint64_t ones = 0x0101010101010101u, low7 = 0x7F7F7F7F7F7F7F7Fu;
  const auto zeroBytes = [](std::uint64_t w) { return ~(((w & low7) + low7) | w) & ~low7; };
  const std::uint64_t other = (json ? '\\' : ',') * ones;
  const auto careIn = [&](std::uint64_t w) {
    const std::uint64_t control = ~(((w & low7) + (0x80 - 0x20) * ones) | w) & ~low7;
    std::uint64_t care = (w & ~low7) | control | zeroBytes(w ^ ('"' * ones)) | zeroBytes(w ^ other);
    if (!json) care |= zeroBytes(w ^ (0x7F * ones));
    return care != 0;
  };
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + at, sizeof w);
    if (careIn(w)) return true;
  }
  if (at == text.size()) return false;
  // The last bytes in one word too, the rest of it filled with a letter.
  // Copied in two moves of four (overlapping), or byte by byte.
  std::uint64_t w = 'a' * ones;
  char* const bytes = reinterpret_cast<char*>(&w);
  const char* const tail = text.data() + at;
  const std::size_t size = text.size() - at;
  if (size >= 4) {
    std::memcpy(bytes, tail, 4);
    std::memcpy(bytes + size - 4, tail + size - 4, 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) bytes[i] = tail[i];
  }
  return careIn(w);
}

#if defined(__SSE2__)
// The same, sixteen bytes a test: a signed compare finds the control
// characters and the bytes beyond ASCII at once (bench careTests).
[[gnu::always_inline]] inline bool needsCare(std::string_view text, bool json) {
  const __m128i below = _mm_set1_epi8(0x20), quote = _mm_set1_epi8('"');
  const __m128i other = _mm_set1_epi8(json ? '\\' : ',');
  const __m128i del = _mm_set1_epi8(json ? '"' : 0x7F);  // JSON: the quote again
  const auto careIn = [&](__m128i w) {
    const __m128i marks =
        _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(w, below), _mm_cmpeq_epi8(w, quote)),
                     _mm_or_si128(_mm_cmpeq_epi8(w, other), _mm_cmpeq_epi8(w, del)));
    return _mm_movemask_epi8(marks) != 0;
  };
  const char* const data = text.data();
  const std::size_t size = text.size();
  if (size < 16) {
    // Within a block of letters; short texts are checked once.
    char bytes[16];
    std::memset(bytes, 'a', sizeof bytes);
    copyShort(bytes, data, size);
    return careIn(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
  }
  for (std::size_t at = 0; at + 16 < size; at += 16) {
    if (careIn(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)))) return true;
  }
  // The last sixteen, overlapping what was checked.
  return careIn(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + size - 16)));
}
#else
[[gnu::always_inline]] inline bool needsCare(std::string_view text, bool json) {
  return needsCareByWords(text, json);
}
#endif

}  // namespace tfo
