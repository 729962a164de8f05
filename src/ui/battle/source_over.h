#pragma once
#include <cstdint>

namespace lingfu {

// `n` premultiplied pixels of `src` laid over `dst` (premultiplied, or opaque RGB32), rounded
// as the raster painter rounds its own blits of such pictures, so the result is the painter's
// to the bit.
void source_over(uint32_t* dst, const uint32_t* src, int n);
// The same, four pixels at a time and the rest one by one: what processors without AVX2 take.
void source_over_by_four(uint32_t* dst, const uint32_t* src, int n);

}  // namespace lingfu
