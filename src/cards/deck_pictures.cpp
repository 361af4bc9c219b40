/*
 * Picks the picture paths of the first, second and last cards that have a sprite, dropping
 * repeats.
 */
#include "cards/deck_pictures.h"

#include <algorithm>

#include "cards/scr_level.h"
#include "platform/render/sprite.h"

std::vector<std::string> FirstCardPictures(const scr_level& deck) {
  std::vector<const std::string*> shown;
  for (const LevelEntry& card : deck.entries)
    if (card.sprite) shown.push_back(&card.sprite->path);
  std::vector<std::string> pictures;
  auto add = [&](std::size_t at) {
    if (at < shown.size() && std::find(pictures.begin(), pictures.end(), *shown[at]) == pictures.end())
      pictures.push_back(*shown[at]);
  };
  add(0);
  add(1);
  // With a single picture this asks for position 0 again, and add drops it as already listed.
  if (!shown.empty()) add(shown.size() - 1);
  return pictures;
}
