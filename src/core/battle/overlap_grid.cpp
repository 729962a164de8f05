/*
 * Sorts circles into grid cells so that an overlap query reads only the cells near it. One pass
 * finds the bounds and the largest radius, which set the cell size and the grid's shape; later
 * passes count circles per cell, turn the counts into offsets and copy the circles into one array
 * per field. Queries index those arrays through starts_, so all of them must come from the same
 * rebuild.
 */
#include "core/battle/overlap_grid.h"

#include <algorithm>
#include <cmath>

namespace lingfu {

void OverlapGrid::rebuild(const std::vector<Circle>& circles) {
  cells_.clear();
  starts_.clear();
  xs_.clear();
  ys_.clear();
  rs_.clear();
  ids_.clear();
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
  inv_cell_ = 1 / cell_;
  min_x_ = min_x;
  min_y_ = min_y;
  // A span of 100 with cells of 32 gives floor(3.125) + 1 = 4 columns; a span of 0 still gives
  // one.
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
  // Two cells with 2 and 3 circles: the counts 0, 2, 3 become 0, 2, 5 here, the fill lowers them
  // to 0, 0, 2, and the shift restores 0, 2, 5.
  for (std::size_t c = 0; c < n_cells; ++c) starts_[c + 1] += starts_[c];
  xs_.resize(circles.size());
  ys_.resize(circles.size());
  rs_.resize(circles.size());
  ids_.resize(circles.size());
  // Filled from the back so each cell keeps the circles in the order given.
  for (std::size_t i = circles.size(); i-- > 0;) {
    const uint32_t at = --starts_[cells_[i] + 1];
    xs_[at] = circles[i].x;
    ys_[at] = circles[i].y;
    rs_[at] = circles[i].r;
    ids_[at] = circles[i].id;
  }
  // starts_[c + 1] now holds the start of cell c; shift back into place.
  for (std::size_t c = 0; c < n_cells; ++c) starts_[c] = starts_[c + 1];
  starts_[n_cells] = static_cast<uint32_t>(circles.size());
}

}  // namespace lingfu
