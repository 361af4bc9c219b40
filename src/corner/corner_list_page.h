#pragma once
// Which rows of a list one page of the corner shows, for the height the screen
// leaves between the top and bottom bands.
#include <cstddef>

namespace kc::corner {

struct ListPage {
  int perPage = 1;  // at least one row, however short the screen
  int pages = 1;    // an empty list still has its one (empty) page
  int page = 0;     // the page asked for, kept within the list
  std::size_t first = 0;  // the list position of the page's first row
  std::size_t count = 0;  // rows on the page
};

ListPage PageOfList(std::size_t items, float height, float rowHeight, int page);

}  // namespace kc::corner
