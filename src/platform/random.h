#pragma once
#include <cstdint>
#include <random>

namespace lingfu {

class Random {
 public:
  virtual ~Random() = default;
  // Uniform over the inclusive range [lo, hi]; lo when hi < lo.
  virtual int64_t range(int64_t lo, int64_t hi) = 0;
  // Uniform in [0, 1).
  virtual double real() = 0;
};

class EngineRandom final : public Random {
 public:
  EngineRandom();  // seeded from the device
  explicit EngineRandom(uint64_t seed) : engine_(seed) {}
  int64_t range(int64_t lo, int64_t hi) override;
  double real() override;

 private:
  std::mt19937_64 engine_;
};

}  // namespace lingfu
