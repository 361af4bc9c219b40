#pragma once
// The pictures a deck shows once it is opened, so they can be decoded while the
// camera moves from the category board to the game area rather than at their
// first draw.
#include <string>
#include <vector>

class scr_level;

// Each card's picture, in card order, each once.
std::vector<std::string> CardPictures(const scr_level& deck);
