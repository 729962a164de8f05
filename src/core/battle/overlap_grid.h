#pragma once
#include <cstdint>
#include <vector>

namespace lingfu {

// A uniform grid over circles, rebuilt whole every step (a counting sort of their centres), for
// the question "which circles overlap this one". Circles are entered by their centre only; a
// query widens itself by the largest radius entered, so each circle is met once per query.
class OverlapGrid {
 public:
  struct Circle {
    double x = 0, y = 0, r = 0;
    uint32_t id = 0;  // the caller's own number
  };

  // Replaces the contents. Cells are twice the largest radius (within [kMinCell, kMaxCell]).
  void rebuild(const std::vector<Circle>& circles);

  // Calls `f(circle)` for every entered circle that overlaps (x, y, r): the distance of the
  // centres below the sum of the radii.
  template <typename F>
  void for_each_overlap(double x, double y, double r, F&& f) const {
    if (cells_.empty()) return;
    const double reach = r + max_r_;
    const int c0 = cell_x(x - reach), c1 = cell_x(x + reach);
    const int r0 = cell_y(y - reach), r1 = cell_y(y + reach);
    for (int row = r0; row <= r1; ++row) {
      const uint32_t* starts = &starts_[static_cast<std::size_t>(row) * cols_];
      for (int col = c0; col <= c1; ++col) {
        for (uint32_t i = starts[col], end = starts[col + 1]; i < end; ++i) {
          const Circle& c = sorted_[i];
          const double dx = c.x - x, dy = c.y - y, rr = c.r + r;
          if (dx * dx + dy * dy < rr * rr) f(c);
        }
      }
    }
  }

  static constexpr double kMinCell = 32;
  static constexpr double kMaxCell = 1024;
  // Beyond this many cells a side the grid stops growing: far-off circles share edge cells.
  static constexpr int kMaxSide = 256;

 private:
  int cell_x(double x) const;
  int cell_y(double y) const;

  double min_x_ = 0, min_y_ = 0, cell_ = kMinCell, max_r_ = 0;
  int cols_ = 0, rows_ = 0;
  std::vector<uint32_t> starts_;  // per cell, row by row, the first index into sorted_; one more at the end
  std::vector<uint32_t> cells_;   // each circle's cell
  std::vector<Circle> sorted_;
};

}  // namespace lingfu
