#include "core/battle/overlap_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace lingfu {
namespace {

// Every query finds exactly the circles a check of all pairs finds, each once: circles of mixed
// sizes, far-off ones that share the edge cells of a capped grid, queries outside the grid.
TEST(OverlapGrid, FindsWhatAllPairsFind) {
  struct Case {
    const char* name;
    double spread, r_lo, r_hi;
    int n;
  };
  const Case cases[] = {
      {"a field of enemies", 3000, 30, 45, 800},
      {"one giant among small ones", 2000, 5, 600, 300},
      {"far beyond the capped grid", 1e6, 20, 40, 400},
      {"all on one spot", 0, 10, 10, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> pos(-c.spread / 2, c.spread / 2), rad(c.r_lo, c.r_hi);
    std::vector<OverlapGrid::Circle> circles;
    for (int i = 0; i < c.n; ++i) circles.push_back({pos(rng), pos(rng), rad(rng), static_cast<uint32_t>(i)});
    OverlapGrid grid;
    grid.rebuild(circles);
    std::uniform_real_distribution<double> q(-c.spread * 0.6 - 100, c.spread * 0.6 + 100);
    int found_any = 0;
    std::uniform_int_distribution<int> pick(0, c.n - 1);
    std::uniform_real_distribution<double> near(-60, 60);
    for (int k = 0; k < 500; ++k) {
      // Every other query lands near a circle, the rest anywhere (also outside the grid).
      const OverlapGrid::Circle& o = circles[static_cast<std::size_t>(pick(rng))];
      const bool close = k % 2 == 0;
      const double x = close ? o.x + near(rng) : q(rng), y = close ? o.y + near(rng) : q(rng), r = 15;
      std::vector<uint32_t> want, got;
      for (const auto& e : circles) {
        const double dx = e.x - x, dy = e.y - y, rr = e.r + r;
        if (dx * dx + dy * dy < rr * rr) want.push_back(e.id);
      }
      grid.for_each_overlap(x, y, r, [&](uint32_t id) { got.push_back(id); });
      std::sort(got.begin(), got.end());
      ASSERT_EQ(got, want) << "query " << k;
      found_any += !want.empty();
    }
    EXPECT_GT(found_any, 0) << "the case meets something";
  }
  OverlapGrid empty;
  empty.rebuild({});
  int calls = 0;
  empty.for_each_overlap(0, 0, 100, [&](uint32_t) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace lingfu
