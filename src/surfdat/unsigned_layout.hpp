#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "surfdat/time_step_layout.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace palbrex::surfdat {

// Whether the station_line_width columns at `line` are in the written
// layout (see in_written_layout) and hold no "-": every value shown with
// no sign, as nearly every line of observations is. Columns, from their
// place in the line: a separator is a blank; a point is a point; a units
// digit or a decimal is a digit; a column before the units is a blank or a
// digit, a blank only after a blank and a "0" only after a digit. These
// rules look at each column and the one before it alone, which whole words
// or vectors check for every column at once.
inline bool unsigned_in_written_layout(const char* line);

namespace unsigned_layout {

// What each column of the station line may hold, as three bytes: `lead` is
// "0" before the units (where a blank is taken as a "0" for the range, and
// a "0" is then looked at with the column before it), 0 elsewhere; the
// column, so taken, must lie in [low, low + span].
struct ColumnBytes {
  std::array<std::uint8_t, station_line_width> lead{};
  std::array<std::uint8_t, station_line_width> low{};
  std::array<std::uint8_t, station_line_width> span{};
};

inline constexpr ColumnBytes column_bytes = [] {
  ColumnBytes c;
  for (std::size_t i = 0; i < station_line_width; ++i) c.low[i] = ' ';  // a separator, unless a field's
  for (std::size_t f = 0; f < station_value_count; ++f) {
    const LineField& field = station_fields[f];
    const auto width = static_cast<std::size_t>(field.width);
    const auto decimals = static_cast<std::size_t>(station_field_table[f].decimals);
    const std::size_t integer_part = decimals > 0 ? width - decimals - 1 : width;
    for (std::size_t k = 0; k < width; ++k) {
      const std::size_t i = field.offset + k;
      const bool point = decimals > 0 && k == integer_part;
      c.low[i] = point ? '.' : '0';
      c.span[i] = point ? 0 : 9;
      c.lead[i] = k + 1 < integer_part ? '0' : 0;
    }
  }
  return c;
}();

// The two ways of the same check, each there to be held against the other:
// whole 64-bit words of eight columns, and vectors of 16 columns where SSE2
// is (every x86-64).
bool by_words(const char* line);

#if defined(__SSE2__)
// Four loads of 16 columns, the last one ending at the line's end. Each
// column is checked in the first load that holds it; in a later one it is
// let be (no lead, any byte in range).
inline constexpr std::size_t vector_count = (station_line_width + 15) / 16;
constexpr std::size_t vector_start(std::size_t k) {
  return k * 16 < station_line_width - 16 ? k * 16 : station_line_width - 16;
}
// Worked out here, not looked up, so that the loop's loads keep constant
// offsets: the same loads as every vector check of a line.
static_assert(vector_count == station_line_load_count && [] {
  for (std::size_t k = 0; k < vector_count; ++k) {
    if (vector_start(k) != station_line_loads[k]) return false;
  }
  return true;
}());

struct alignas(16) VectorTable {
  std::array<std::uint8_t, 16> lead;
  std::array<std::uint8_t, 16> low;
  std::array<std::uint8_t, 16> span;
};

inline constexpr std::array<VectorTable, vector_count> vector_tables = [] {
  std::array<VectorTable, vector_count> tables{};
  for (std::size_t k = 0; k < vector_count; ++k) {
    for (std::size_t b = 0; b < 16; ++b) {
      const std::size_t i = vector_start(k) + b;
      const bool checked_before = k > 0 && i < vector_start(k - 1) + 16;
      tables[k].lead[b] = checked_before ? 0 : column_bytes.lead[i];
      tables[k].low[b] = checked_before ? 0 : column_bytes.low[i];
      tables[k].span[b] = checked_before ? 0xFF : column_bytes.span[i];
    }
  }
  return tables;
}();

// A column before the units is looked at with the one before it, which
// must then be in the same load: the loads' blanks are moved one column
// along within the register.
static_assert(
    [] {
      for (std::size_t k = 0; k < vector_count; ++k) {
        if (vector_tables[k].lead[0] != 0) return false;
      }
      return true;
    }(),
    "no load starts with a column before the units that it checks");

inline __m128i load(const std::array<std::uint8_t, 16>& bytes) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes.data()));
}

// Inline: it is most of the work of reading a time step.
inline bool by_sse2(const char* line) {
  const __m128i blank = _mm_set1_epi8(' ');
  __m128i bad = _mm_setzero_si128();
  for (std::size_t k = 0; k < vector_count; ++k) {
    const VectorTable& t = vector_tables[k];
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + vector_start(k)));
    const __m128i lead = load(t.lead);
    const __m128i blanks = _mm_cmpeq_epi8(v, blank);
    const __m128i taken = _mm_max_epu8(v, _mm_and_si128(blanks, lead));
    // Out of its range: the byte less the low end, unsigned, above the span.
    bad = _mm_or_si128(bad, _mm_subs_epu8(_mm_sub_epi8(taken, load(t.low)), load(t.span)));
    // A blank after other than a blank, or a "0" after a blank.
    const __m128i blanks_before = _mm_slli_si128(blanks, 1);
    bad = _mm_or_si128(bad, _mm_and_si128(_mm_cmpeq_epi8(taken, lead), _mm_xor_si128(blanks, blanks_before)));
  }
  return _mm_movemask_epi8(_mm_cmpeq_epi8(bad, _mm_setzero_si128())) == 0xFFFF;
}
#endif

}  // namespace unsigned_layout

inline bool unsigned_in_written_layout(const char* line) {
#if defined(__SSE2__)
  return unsigned_layout::by_sse2(line);
#else
  return unsigned_layout::by_words(line);
#endif
}

}  // namespace palbrex::surfdat
