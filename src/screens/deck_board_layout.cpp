/*
 * Tries each column count with just enough rows and keeps the grid with the largest tiles. If
 * those are still below the smallest scale, it gives up the page band's height and splits the
 * tiles into pages sized for that scale.
 */
#include "screens/deck_board_layout.h"

#include <algorithm>
#include <cmath>

namespace {
float ScaleFor(int columns, int rows, kc::Vec2 cell, kc::Vec2 size, float largest) {
  return std::min({largest, size.x / (static_cast<float>(columns) * cell.x), size.y / (static_cast<float>(rows) * cell.y)});
}

// Rounds up for positive b: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }
}  // namespace

BoardGrid FitBoard(int tiles, kc::Vec2 cell, const BoardSpace& space, float smallestScale, float largestScale) {
  BoardGrid best;
  const int count = std::max(tiles, 1);
  const float spaceShape = space.size.y > 0 ? space.size.x / space.size.y : 1.0f;
  float bestMismatch = 0;
  for (int columns = 1; columns <= count; ++columns) {
    const int rows = CeilDiv(count, columns);
    const float scale = ScaleFor(columns, rows, cell, space.size, largestScale);
    // Equal scales: the grid whose shape is nearest the space's fills it best.
    const float shape = (static_cast<float>(columns) * cell.x) / (static_cast<float>(rows) * cell.y);
    // The logarithm makes twice too wide and twice too tall count as equally far off.
    const float mismatch = std::fabs(std::log(shape / spaceShape));
    // One column seeds the result, as the default scale of 1 could beat every real grid.
    if (columns == 1 || scale > best.scale + 1e-4f ||
        (std::fabs(scale - best.scale) <= 1e-4f && mismatch < bestMismatch)) {
      best = {columns, rows, scale, count, 1};
      bestMismatch = mismatch;
    }
  }
  if (best.scale >= smallestScale || tiles <= 1) return best;

  // Pages: as many tiles as fit at the comfortable scale, below the page buttons.
  const kc::Vec2 pageSize{space.size.x, std::max(space.size.y - space.pageBand, 0.0f)};
  // At least one, even where no tile fits, so the divisions below never meet a zero.
  const int columns = std::max(1, static_cast<int>(std::floor(pageSize.x / (smallestScale * cell.x))));
  const int rows = std::max(1, static_cast<int>(std::floor(pageSize.y / (smallestScale * cell.y))));
  const int perPage = std::min(columns * rows, count);
  const int usedColumns = std::min(columns, perPage);
  const int usedRows = CeilDiv(perPage, usedColumns);
  // With room for 4 columns and 2 rows, 20 tiles go 8 to a page on 3 pages.
  return {usedColumns, usedRows, ScaleFor(usedColumns, usedRows, cell, pageSize, largestScale), perPage, CeilDiv(count, perPage)};
}
