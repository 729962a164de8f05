/*
 * Both draws take from one engine, so the order of calls decides which values a given seed yields.
 */
#include "platform/random.h"

namespace lingfu {

EngineRandom::EngineRandom() : engine_(std::random_device{}()) {}

int64_t EngineRandom::range(int64_t lo, int64_t hi) {
  // The distribution requires lo <= hi; equal bounds return without advancing the engine.
  if (hi <= lo) return lo;
  return std::uniform_int_distribution<int64_t>(lo, hi)(engine_);
}

double EngineRandom::real() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

}  // namespace lingfu
