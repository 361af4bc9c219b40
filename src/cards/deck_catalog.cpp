#include "cards/deck_catalog.h"

#include <algorithm>
#include <climits>

#include "cards/DeckCover.h"
#include "cards/scr_level.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

std::vector<DeckListing> ListDecks(kc::Engine& engine) {
  std::vector<DeckListing> decks;
  kc::Assets& assets = engine.GetAssets();
  for (const std::string& name : assets.ResourceNames()) {
    scr_level* deck = assets.LoadResource<scr_level>(name);
    if (!deck) continue;
    decks.push_back({name, deck, deck->GetObject().GetComponent<DeckCover>()});
  }
  // A deck without a cover goes after those that have one.
  auto order = [](const DeckListing& d) { return d.cover ? d.cover->order : INT_MAX; };
  auto byOrder = [&](const DeckListing& a, const DeckListing& b) { return order(a) < order(b); };
  std::stable_sort(decks.begin(), decks.end(), byOrder);
  // The user's own decks come after the built-in ones, in their own order.
  const std::size_t firstOwn = decks.size();
  for (const std::string& name : assets.OwnDeckNames()) {
    scr_level* deck = assets.LoadResource<scr_level>(name);
    if (!deck) {
      // The log has said what is wrong with it; the grown-up who made it is told which.
      engine.GetNotices().Note("Your deck \"" + name + "\" was left out: its files could not be read.");
      continue;
    }
    decks.push_back({name, deck, deck->GetObject().GetComponent<DeckCover>()});
  }
  std::stable_sort(decks.begin() + static_cast<std::ptrdiff_t>(firstOwn), decks.end(), byOrder);
  return decks;
}
