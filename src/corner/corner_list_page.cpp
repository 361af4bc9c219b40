#include "corner/corner_list_page.h"

#include <algorithm>
#include <cmath>

namespace kc::corner {

ListPage PageOfList(std::size_t items, float height, float rowHeight, int page) {
  ListPage p;
  // A hair of slack, so that rows which fit exactly are not lost to rounding.
  float rows = rowHeight > 0 ? std::floor(height / rowHeight + 1e-4f) : 1;
  if (!(rows >= 1)) rows = 1;  // also a height that is not a number
  p.perPage = static_cast<int>(std::min(rows, 1e6f));
  const std::size_t per = static_cast<std::size_t>(p.perPage);
  p.pages = std::max<std::size_t>(1, (items + per - 1) / per);
  p.page = std::clamp(page, 0, p.pages - 1);
  p.first = static_cast<std::size_t>(p.page) * per;
  p.count = std::min(per, items - std::min(items, p.first));
  return p;
}

}  // namespace kc::corner
