#pragma once
#include <cstdint>

namespace lingfu {

// One premultiplied pixel `src` over `dst`, rounded as the raster painter rounds it
// (x * a / 255 per byte as (t + t / 256 + 128) / 256).
inline uint32_t blend_over(uint32_t dst, uint32_t src) {
  if (src >= 0xff000000u) return src;
  if (src == 0) return dst;
  const uint32_t a = 255 - (src >> 24);
  uint32_t t = (dst & 0xff00ff) * a;
  t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
  uint32_t x = ((dst >> 8) & 0xff00ff) * a;
  x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
  return src + (x | t);
}

// `n` premultiplied pixels of `src` laid over `dst` (premultiplied, or opaque RGB32), rounded
// as the raster painter rounds its own blits of such pictures, so the result is the painter's
// to the bit.
void source_over(uint32_t* dst, const uint32_t* src, int n);
// The same, four pixels at a time and the rest one by one: what processors without AVX2 take.
void source_over_by_four(uint32_t* dst, const uint32_t* src, int n);

}  // namespace lingfu
