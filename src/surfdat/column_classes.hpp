#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace palbrex::surfdat {

// Sets of a line's columns, bit i for column i (0-based), at most 64.
using Columns = std::uint64_t;

constexpr Columns column(std::size_t i) { return Columns{1} << i; }

// The columns of a line holding each kind of character the layout checks
// look for.
struct CharacterClasses {
  Columns digit = 0;
  Columns blank = 0;
  Columns minus = 0;
  Columns zero = 0;
};

namespace column_detail {

#if defined(__SSE2__)
// Adds the classes of 16 columns starting at `start`; columns loaded twice
// give the same bits twice.
inline void classify_16(const char* bytes_at, std::size_t start, CharacterClasses& c) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes_at));
  auto mask = [start](__m128i lanes) {
    return static_cast<Columns>(static_cast<unsigned>(_mm_movemask_epi8(lanes))) << start;
  };
  __m128i digit =
      _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
  c.digit |= mask(digit);
  c.blank |= mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')));
  c.minus |= mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')));
  c.zero |= mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('0')));
}
#endif

}  // namespace column_detail

// The classes of the first `width` columns (at most 64) of `line`.
inline CharacterClasses classify(const char* line, std::size_t width) {
  CharacterClasses c;
#if defined(__SSE2__)
  if (width < 16) {
    // Too short to load in place: a copy padded with NULs, which are of no class.
    char padded[16] = {};
    std::memcpy(padded, line, width);
    column_detail::classify_16(padded, 0, c);
    return c;
  }
  // Loads of 16 columns, the last one ending at the line's end.
  for (std::size_t start = 0;; start += 16) {
    start = std::min(start, width - 16);
    column_detail::classify_16(line + start, start, c);
    if (start + 16 == width) return c;
  }
#else
  for (std::size_t i = 0; i < width; ++i) {
    char ch = line[i];
    if (ch >= '0' && ch <= '9') c.digit |= column(i);
    if (ch == ' ') c.blank |= column(i);
    if (ch == '-') c.minus |= column(i);
    if (ch == '0') c.zero |= column(i);
  }
  return c;
#endif
}

}  // namespace palbrex::surfdat
