#pragma once
// Where the category board's tiles go in a given space: the grid shape that shows
// them at the largest scale (never above `largestScale`), and, once even the best shape would
// shrink them below a comfortable scale, pages of as many tiles as fit at it.
#include "platform/core/math.h"

struct BoardSpace {
  kc::Vec2 size;       // the free space in world units
  float pageBand = 0;  // height taken from it by the page buttons, when there are pages
};

struct BoardGrid {
  int columns = 1;
  int rows = 1;
  float scale = 1;  // of the whole grid, at most the largest scale asked for
  int perPage = 0;  // tiles a page shows
  int pages = 1;
};

// `cell` is the distance from one tile's centre to the next at scale 1.
BoardGrid FitBoard(int tiles, kc::Vec2 cell, const BoardSpace& space, float smallestScale,
                   float largestScale = 1);
