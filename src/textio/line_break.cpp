/*
 * Finds the first CR or LF, sixteen bytes at a time where SSE2 is available, then byte by byte for
 * the rest.
 */
#include "textio/line_break.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace palbrex::textio {

const char* find_line_break(const char* begin, const char* end) {
  const char* at = begin;
#if defined(__SSE2__)
  // Sixteen columns at a time while they lie wholly before the end.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; end - at >= 16; at += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    auto hits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
    // Bit k stands for byte k, so the lowest set bit is the earliest break: hits of 0x28 gives at
    // + 3.
    if (hits != 0) return at + __builtin_ctz(hits);
  }
#endif
  for (; at != end; ++at) {
    if (*at == '\r' || *at == '\n') return at;
  }
  return end;
}

}  // namespace palbrex::textio
