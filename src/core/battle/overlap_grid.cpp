#include "core/battle/overlap_grid.h"

#include <algorithm>
#include <cmath>

namespace lingfu {

int OverlapGrid::cell_x(double x) const {
  const double c = std::floor((x - min_x_) / cell_);
  return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(cols_ - 1)));
}

int OverlapGrid::cell_y(double y) const {
  const double c = std::floor((y - min_y_) / cell_);
  return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(rows_ - 1)));
}

void OverlapGrid::rebuild(const std::vector<Circle>& circles) {
  cells_.clear();
  sorted_.clear();
  starts_.clear();
  if (circles.empty()) return;
  double min_x = circles[0].x, max_x = min_x, min_y = circles[0].y, max_y = min_y;
  max_r_ = 0;
  for (const Circle& c : circles) {
    min_x = std::min(min_x, c.x);
    max_x = std::max(max_x, c.x);
    min_y = std::min(min_y, c.y);
    max_y = std::max(max_y, c.y);
    max_r_ = std::max(max_r_, c.r);
  }
  cell_ = std::clamp(2 * max_r_, kMinCell, kMaxCell);
  min_x_ = min_x;
  min_y_ = min_y;
  cols_ = static_cast<int>(std::clamp(std::floor((max_x - min_x) / cell_) + 1, 1.0, double{kMaxSide}));
  rows_ = static_cast<int>(std::clamp(std::floor((max_y - min_y) / cell_) + 1, 1.0, double{kMaxSide}));

  const std::size_t n_cells = static_cast<std::size_t>(cols_) * rows_;
  starts_.assign(n_cells + 1, 0);
  cells_.resize(circles.size());
  for (std::size_t i = 0; i < circles.size(); ++i) {
    const uint32_t cell = static_cast<uint32_t>(cell_y(circles[i].y)) * cols_ + cell_x(circles[i].x);
    cells_[i] = cell;
    ++starts_[cell + 1];
  }
  for (std::size_t c = 0; c < n_cells; ++c) starts_[c + 1] += starts_[c];
  sorted_.resize(circles.size());
  // Fill from the back so each cell keeps the circles in the order given.
  std::vector<uint32_t>& fill = cells_;
  for (std::size_t i = circles.size(); i-- > 0;) {
    const uint32_t cell = fill[i];
    sorted_[--starts_[cell + 1]] = circles[i];
  }
  // starts_[c + 1] now holds the start of cell c; shift back into place.
  for (std::size_t c = 0; c < n_cells; ++c) starts_[c] = starts_[c + 1];
  starts_[n_cells] = static_cast<uint32_t>(circles.size());
}

}  // namespace lingfu
