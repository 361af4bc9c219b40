#include "cards/deck_pictures.h"

#include <set>

#include "cards/scr_level.h"
#include "platform/render/sprite.h"

std::vector<std::string> CardPictures(const scr_level& deck) {
  std::vector<std::string> pictures;
  std::set<std::string> listed;
  for (const LevelEntry& card : deck.entries)
    if (card.sprite && listed.insert(card.sprite->path).second) pictures.push_back(card.sprite->path);
  return pictures;
}
