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

  // Calls `f(id)` for every entered circle that overlaps (x, y, r): the distance of the centres
  // below the sum of the radii.
  template <typename F>
  void for_each_overlap(double x, double y, double r, F&& f) const {
    if (xs_.empty()) return;
    const double reach = r + max_r_;
    const int c0 = cell_x(x - reach), c1 = cell_x(x + reach);
    const int r0 = cell_y(y - reach), r1 = cell_y(y + reach);
    // Held apart from the caller's writes, which may not move them.
    const double *xs = xs_.data(), *ys = ys_.data(), *rs = rs_.data();
    const uint32_t* ids = ids_.data();
    const uint32_t* all_starts = starts_.data();
    const std::size_t cols = static_cast<std::size_t>(cols_);
    for (int row = r0; row <= r1; ++row) {
      const uint32_t* starts = all_starts + static_cast<std::size_t>(row) * cols;
      // The cells of one row lie side by side: one run from the first to the last.
      for (uint32_t i = starts[c0], end = starts[c1 + 1]; i < end; ++i) {
        const double dx = xs[i] - x, dy = ys[i] - y, rr = rs[i] + r;
        if (dx * dx + dy * dy < rr * rr) f(ids[i]);
      }
    }
  }

  static constexpr double kMinCell = 32;
  static constexpr double kMaxCell = 1024;
  // Beyond this many cells a side the grid stops growing: far-off circles share edge cells.
  static constexpr int kMaxSide = 256;

 private:
  static int cell_of(double v, double min, double inv_cell, int n) {
    const double c = (v - min) * inv_cell;
    if (!(c >= 0)) return 0;  // also what is not a number
    if (c >= n) return n - 1;
    return static_cast<int>(c);
  }
  int cell_x(double x) const { return cell_of(x, min_x_, inv_cell_, cols_); }
  int cell_y(double y) const { return cell_of(y, min_y_, inv_cell_, rows_); }

  double min_x_ = 0, min_y_ = 0, cell_ = kMinCell, inv_cell_ = 1 / kMinCell, max_r_ = 0;
  int cols_ = 0, rows_ = 0;
  std::vector<uint32_t> starts_;  // per cell, row by row, the first index into sorted_; one more at the end
  std::vector<uint32_t> cells_;   // each circle's cell
  // The circles by cell, one array per field.
  std::vector<double> xs_, ys_, rs_;
  std::vector<uint32_t> ids_;
};

}  // namespace lingfu
