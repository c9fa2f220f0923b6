#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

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
// Adds the classes of the 16 bytes of `bytes`, the first of them column
// `start` and each next one the column after.
inline void classify_16(__m128i bytes, std::size_t start, CharacterClasses& c) {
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

// The same for 8 to 16 columns, as two loads of 8: columns 0-7 and the last
// eight. Their masks are taken apart and put in place, the columns they
// share giving the same bits twice.
inline void classify_8_to_16(const char* line, std::size_t width, CharacterClasses& c) {
  __m128i bytes = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line)),
                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + width - 8)));
  CharacterClasses halves;
  classify_16(bytes, 0, halves);
  auto place = [width](Columns both) { return (both & 0xFF) | ((both >> 8) << (width - 8)); };
  c.digit |= place(halves.digit);
  c.blank |= place(halves.blank);
  c.minus |= place(halves.minus);
  c.zero |= place(halves.zero);
}
#endif

}  // namespace column_detail

// The classes of the first `width` columns (8 to 64) of `line`.
inline CharacterClasses classify(const char* line, std::size_t width) {
  CharacterClasses c;
#if defined(__SSE2__)
  if (width < 16) {
    column_detail::classify_8_to_16(line, width, c);
    return c;
  }
  // Loads of 16 columns, the last one ending at the line's end.
  for (std::size_t start = 0;; start += 16) {
    start = std::min(start, width - 16);
    column_detail::classify_16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + start)), start, c);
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
