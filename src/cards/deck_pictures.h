#pragma once
// The pictures a deck shows first once it is opened, so they can be decoded while
// the camera moves from the category board to the game area rather than at their
// first draw. Only those of the first card and of the cards a page turn either
// way brings: each of the others costs its memory only if it is ever shown, and
// decoding one at its page turn takes a few milliseconds.
#include <string>
#include <vector>

class scr_level;

// The pictures of the first card, the second and the last (where the previous
// button wraps round to), in that order, each once; cards without one are passed
// over, as play passes over them.
std::vector<std::string> FirstCardPictures(const scr_level& deck);
