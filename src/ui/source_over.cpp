/*
 * Blends a row of premultiplied pixels onto another, each byte becoming s + d * (255 - alpha) /
 * 255 in integer arithmetic. `source_over` chooses the path by a processor flag worked out once at
 * start-up; the narrower path also serves builds without SSE2, where its scalar loop takes the
 * whole row. The paths must round alike, or a row's pixels would depend on the processor and on
 * where its groups fall.
 */
#include "ui/source_over.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LINGFU_OVER_AVX2 1
#endif

namespace lingfu {

namespace {

inline void over(uint32_t& d, uint32_t s) { d = blend_over(d, s); }

#if defined(LINGFU_OVER_AVX2)
// Eight pixels at a time where the processor has AVX2, the same sums as four at a time; the
// last few under a mask, so a short row takes one pass.
__attribute__((target("avx2"))) inline __m256i over8(__m256i s, __m256i d) {
  const __m256i color_mask = _mm256_set1_epi32(0x00ff00ff);
  const __m256i half = _mm256_set1_epi16(0x80);
  __m256i a = _mm256_srli_epi32(s, 24);
  // 255 - alpha goes into both 16-bit halves of a pixel, to multiply two channels at once: alpha
  // 0x80 gives 0x007f007f.
  a = _mm256_sub_epi16(_mm256_set1_epi16(0xff), _mm256_or_si256(a, _mm256_slli_epi32(a, 16)));
  __m256i ag = _mm256_mullo_epi16(_mm256_srli_epi16(d, 8), a);
  __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(d, color_mask), a);
  // Divides by 255 with rounding: 200 * 127 = 25400, plus 99 plus 128 is 25627, and the high byte
  // is 100. The largest sum, 65025 + 254 + 128, still fits 16 bits.
  rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half), 8);
  // Alpha and green already sit in the high bytes where they belong, so masking replaces the
  // shift.
  ag = _mm256_andnot_si256(color_mask, _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half));
  // Bytes cannot wrap while no colour exceeds its alpha, which premultiplied input guarantees.
  return _mm256_add_epi8(s, _mm256_or_si256(ag, rb));
}

// Built for AVX2 whatever the rest targets, so call it only when `kHasAvx2` is true.
__attribute__((target("avx2"))) void over_avx2(uint32_t* dst, const uint32_t* src, int n) {
  const __m256i alpha_mask = _mm256_set1_epi32(int(0xff000000u));
  const __m256i zero = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i sa = _mm256_and_si256(s, alpha_mask);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero)) == -1) continue;  // all clear
    auto* out = reinterpret_cast<__m256i*>(dst + i);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, alpha_mask)) == -1)
      _mm256_storeu_si256(out, s);
    else
      _mm256_storeu_si256(out, over8(s, _mm256_loadu_si256(out)));
  }
  if (i < n) {
    // Lanes past the end read as clear and are not written.
    const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), lanes);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alpha_mask), zero)) == -1) return;
    auto* out = reinterpret_cast<int*>(dst + i);
    _mm256_maskstore_epi32(out, lanes, over8(s, _mm256_maskload_epi32(out, lanes)));
  }
}

const bool kHasAvx2 = [] {
  __builtin_cpu_init();  // this may run before the runtime's own start-up asked the processor
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

}  // namespace

void source_over(uint32_t* dst, const uint32_t* src, int n) {
#if defined(LINGFU_OVER_AVX2)
  if (kHasAvx2) {
    over_avx2(dst, src, n);
    return;
  }
#endif
  source_over_by_four(dst, src, n);
}

void source_over_by_four(uint32_t* dst, const uint32_t* src, int n) {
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
    // Opaque groups need no read of `dst`.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, alpha_mask)) == 0xffff) {
      _mm_storeu_si128(out, s);
      continue;
    }
    __m128i a = _mm_srli_epi32(s, 24);
    a = _mm_sub_epi16(one, _mm_or_si128(a, _mm_slli_epi32(a, 16)));
    const __m128i d = _mm_loadu_si128(out);
    __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(d, 8), a);
    __m128i rb = _mm_mullo_epi16(_mm_and_si128(d, color_mask), a);
    rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
    ag = _mm_andnot_si128(color_mask, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
    _mm_storeu_si128(out, _mm_add_epi8(s, _mm_or_si128(ag, rb)));
  }
#endif
  // Seven pixels leave three for here after one group of four.
  for (; i < n; ++i) over(dst[i], src[i]);
}

}  // namespace lingfu
