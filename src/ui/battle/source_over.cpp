/*
 * Blends a run of premultiplied pixels over another. With SSE2 it works in fours and finishes one
 * by one, otherwise one by one throughout; both ways round alike, so a pixel's place in the run
 * does not change its result.
 */
#include "ui/battle/source_over.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lingfu {

namespace {

// x * a / 255 per byte, as the painter works it out: (t + t / 256 + 128) / 256.
inline uint32_t byte_mul(uint32_t x, uint32_t a) {
  // Two channels share one word, 16 bits each. The largest sum, 65025 + 254 + 128 = 65407, still
  // fits, so none carries into its neighbour. 200 at 128 gives 25600 + 100 + 128 = 25828, and the
  // high byte is 100.
  uint32_t t = (x & 0xff00ff) * a;
  t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
  x = ((x >> 8) & 0xff00ff) * a;
  x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
  return x | t;
}

// The source is already multiplied by its alpha, so only `d` is scaled, by what the source lets
// through.
inline void over(uint32_t& d, uint32_t s) {
  if (s >= 0xff000000u)
    d = s;
  else if (s != 0)
    d = s + byte_mul(d, 255 - (s >> 24));
}

}  // namespace

void source_over(uint32_t* dst, const uint32_t* src, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i alpha_mask = _mm_set1_epi32(int(0xff000000u));
  const __m128i color_mask = _mm_set1_epi32(0x00ff00ff);
  const __m128i half = _mm_set1_epi16(0x80);
  const __m128i one = _mm_set1_epi16(0xff);
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i sa = _mm_and_si128(s, alpha_mask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xffff) continue;  // all clear
    auto* out = reinterpret_cast<__m128i*>(dst + i);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, alpha_mask)) == 0xffff) {
      _mm_storeu_si128(out, s);
      continue;
    }
    __m128i a = _mm_srli_epi32(s, 24);
    // The alpha is copied into both 16-bit halves, then taken from 255: 0x40 becomes 191 in each.
    a = _mm_sub_epi16(one, _mm_or_si128(a, _mm_slli_epi32(a, 16)));
    const __m128i d = _mm_loadu_si128(out);
    __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(d, 8), a);
    __m128i rb = _mm_mullo_epi16(_mm_and_si128(d, color_mask), a);
    rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
    // These two channels belong in the high bytes, so they are masked in place instead of shifted
    // down.
    ag = _mm_andnot_si128(color_mask, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
    _mm_storeu_si128(out, _mm_add_epi8(s, _mm_or_si128(ag, rb)));
  }
#endif
  // Takes what the loop above left: with n = 10 and SSE2, the last two.
  for (; i < n; ++i) over(dst[i], src[i]);
}

}  // namespace lingfu
