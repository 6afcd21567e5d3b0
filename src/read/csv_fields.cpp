// SPDX-License-Identifier: Apache-2.0
// One field of a CSV row, read into a string; and a row found and marked
// 64 bytes at a time.
#include "read/csv_fields.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TFO_CSV_AVX2 1
#endif

namespace tfo {

CsvFault readCsvField(std::string_view text, std::size_t* at, std::string* value, bool* more) {
  std::string_view view;
  const CsvFault fault = readCsvField(text, at, &view, value, more);
  if (view.data() != value->data()) value->assign(view);
  return fault;
}

namespace {

// A bit for each of 64 bytes that is a quote, a comma, a line end.
struct BlockMarks {
  std::uint64_t quotes = 0, commas = 0, lineEnds = 0;
};

#if defined(__SSE2__)
[[gnu::always_inline]] inline BlockMarks marksOf(const char* bytes) {
  BlockMarks marks;
  for (int part = 0; part < 4; ++part) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    const auto bitsOf = [&](char c) {
      const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8(c)));
      return std::uint64_t{static_cast<unsigned>(found)} << (16 * part);
    };
    marks.quotes |= bitsOf('"');
    marks.commas |= bitsOf(',');
    marks.lineEnds |= bitsOf('\n');
  }
  return marks;
}
#else
BlockMarks marksOf(const char* bytes) {
  BlockMarks marks;
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (bytes[i] == '"') marks.quotes |= bit;
    if (bytes[i] == ',') marks.commas |= bit;
    if (bytes[i] == '\n') marks.lineEnds |= bit;
  }
  return marks;
}
#endif

// Each bit the parity of the bits up to and including it: set inside
// quotes, from an opening quote up to the byte before its closing one.
constexpr std::uint64_t parityUpTo(std::uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

// What a scan takes of a block: its marks, the count of its line ends in
// quotes and its quotes' parity; as above, or (WideMarks) 32 bytes at a
// time and in one instruction each where the processor has AVX2, POPCNT and
// PCLMUL (compiled for them, and inlined only into a function that is).
struct PlainMarks {
  [[gnu::always_inline]] static BlockMarks of(const char* bytes) { return marksOf(bytes); }
  [[gnu::always_inline]] static long count(std::uint64_t bits) {
    long count = 0;
    for (; bits != 0; bits &= bits - 1) ++count;  // few: the line ends within quotes
    return count;
  }
  [[gnu::always_inline]] static std::uint64_t parity(std::uint64_t bits) {
    return parityUpTo(bits);
  }
};
#if defined(TFO_CSV_AVX2)
struct WideMarks {
  // A bit for each byte of the 64 (in two halves of 32) that is c.
  [[gnu::target("avx2")]] static inline std::uint64_t bitsOf(__m256i low, __m256i high, char c) {
    const __m256i wanted = _mm256_set1_epi8(c);
    const auto half = [](int found) { return std::uint64_t{static_cast<std::uint32_t>(found)}; };
    return half(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted))) |
           half(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted))) << 32;
  }
  [[gnu::target("avx2")]] static inline BlockMarks of(const char* bytes) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
    BlockMarks marks;
    marks.quotes = bitsOf(low, high, '"');
    marks.commas = bitsOf(low, high, ',');
    marks.lineEnds = bitsOf(low, high, '\n');
    return marks;
  }
  [[gnu::target("popcnt")]] static inline long count(std::uint64_t bits) {
    return __builtin_popcountll(bits);
  }
  // A carry-less product with all ones: each bit the parity of those up to it.
  [[gnu::target("pclmul")]] static inline std::uint64_t parity(std::uint64_t bits) {
    const __m128i product =
        _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(bits)), _mm_set1_epi8(-1), 0);
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
  }
};
#endif

// The marks of the block from `at` that reaches past `limit`: none there.
[[gnu::noinline]] BlockMarks lastMarks(const char* p, std::size_t at, std::size_t limit,
                                       std::size_t readable) {
  const char* bytes = p + at;
  alignas(16) char last[64];
  if (at + 64 > readable) {
    // The last bytes that may be read, with zeros (no mark) after them.
    std::memset(last, 0, sizeof last);
    std::memcpy(last, bytes, std::min<std::size_t>(64, limit - at));
    bytes = last;
  }
  BlockMarks marks = marksOf(bytes);
  const std::uint64_t kept = (std::uint64_t{1} << (limit - at)) - 1;
  marks.quotes &= kept;
  marks.commas &= kept;
  marks.lineEnds &= kept;
  return marks;
}

// The row's fields, up to its end (findEnd: its first LF outside quotes)
// or the end of the bytes (limit), a block of 64 bytes at a time: inside
// quotes are the bytes from a quote of odd rank to the next one. False
// where findEnd finds no end, or a quote opens quotes within a field (which,
// read byte by byte, it does not: the row's end is found so).
template <bool findEnd, class Marker = PlainMarks>
[[gnu::always_inline]] inline bool scanRow(const char* p, std::size_t available,
                                           std::size_t readable, CsvRow* row) {
  const std::size_t limit = std::min(available, csvRowBytes);
  std::uint16_t* const starts = row->starts.data();
  std::size_t fields = 1;   // starts[0] is 0
  std::uint64_t carry = 0;  // every bit set inside quotes
  long lineEnds = 0;
  bool plain = true;
  std::size_t firstQuote = 0;  // one past the first quote, or 0
  std::size_t at = 0, end = limit;
  for (;; at += 64) {
    if (at >= limit) {
      if constexpr (findEnd) return false;
      break;
    }
    const BlockMarks marks =
        at + 64 <= limit ? Marker::of(p + at) : lastMarks(p, at, limit, readable);
    const std::uint64_t in = Marker::parity(marks.quotes) ^ carry;
    carry = 0 - (in >> 63);
    std::uint64_t before = ~std::uint64_t{0};  // the bits before the row's end
    std::uint64_t ends = 0;
    if constexpr (findEnd) {
      ends = marks.lineEnds & ~in;
      if (ends != 0) before = (ends & (0 - ends)) - 1;
      lineEnds += Marker::count(marks.lineEnds & before);
    }
    for (std::uint64_t commas = marks.commas & ~in & before; commas != 0; commas &= commas - 1)
      starts[fields++] = static_cast<std::uint16_t>(at + std::countr_zero(commas) + 1);
    // Each quote where the RFC puts one: an opening one after a comma or a
    // closing quote, a closing one before a comma, a quote or the end.
    if (const std::uint64_t q = marks.quotes & before; q != 0 && firstQuote == 0)
      firstQuote = at + static_cast<std::size_t>(std::countr_zero(q)) + 1;
    for (std::uint64_t q = marks.quotes & before; q != 0; q &= q - 1) {
      const int bit = std::countr_zero(q);
      const std::size_t j = at + static_cast<std::size_t>(bit);
      if ((in >> bit & 1) != 0) {
        if (j != 0 && p[j - 1] != ',' && p[j - 1] != '"') {
          if constexpr (findEnd) return false;
          plain = false;
        }
      } else if (j + 1 >= limit) {
        if constexpr (findEnd) return false;  // the end is past the bytes
      } else if (const char next = p[j + 1]; next != ',' && next != '"') {
        const bool lineEnd = next == '\n' || (next == '\r' && j + 2 < limit && p[j + 2] == '\n');
        if (!findEnd || !lineEnd) plain = false;
      }
    }
    if (findEnd && ends != 0) {
      end = at + static_cast<std::size_t>(std::countr_zero(ends));
      break;
    }
  }
  if constexpr (findEnd) {
    row->size = end + 1;
    row->textSize = end - (end >= 1 && p[end - 1] == '\r');
    row->lineEnds = lineEnds + 1;
  } else {
    row->size = row->textSize = available;
    row->lineEnds = lineEnds;
    if (carry != 0) plain = false;  // a quoted field not closed
  }
  row->fields = fields;
  starts[fields] = static_cast<std::uint16_t>(row->textSize + 1);
  row->firstQuote = firstQuote == 0 ? row->size : firstQuote - 1;
  row->plain = plain;
  return true;
}

}  // namespace

namespace csv_rows {

bool findPlainly(const char* p, std::size_t available, std::size_t readable, CsvRow* row) {
  return scanRow<true>(p, available, readable, row);
}

#if defined(TFO_CSV_AVX2)
// Compiled for AVX2 and BMI, the scan inlined whole.
[[gnu::target("avx2,bmi,bmi2,popcnt,pclmul"), gnu::flatten]] bool findWidely(const char* p,
                                                                             std::size_t available,
                                                                             std::size_t readable,
                                                                             CsvRow* row) {
  return scanRow<true, WideMarks>(p, available, readable, row);
}
bool wide() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt") &&
         __builtin_cpu_supports("pclmul");
}
#else
bool findWidely(const char* p, std::size_t available, std::size_t readable, CsvRow* row) {
  return findPlainly(p, available, readable, row);
}
bool wide() { return false; }
#endif

}  // namespace csv_rows

bool findCsvRow(const char* p, std::size_t available, std::size_t readable, CsvRow* row,
                bool wide) {
  return wide ? csv_rows::findWidely(p, available, readable, row)
              : csv_rows::findPlainly(p, available, readable, row);
}

void markCsvRow(std::string_view text, CsvRow* row) {
  scanRow<false>(text.data(), text.size(), text.size(), row);
  if (text.size() > csvRowBytes) row->plain = false;
}

}  // namespace tfo
