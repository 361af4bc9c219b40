#include "cards/deck_catalog.h"

#include <algorithm>
#include <climits>

#include "cards/scr_DeckCover.h"
#include "cards/playable_cards.h"
#include "cards/scr_level.h"
#include "cards/spoken_title.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace {

// Why the deck gets no tile, or "": a tile whose deck shows no card would only
// send the child back. How far a counting card counts is the card handler's to
// judge; here any number clips are assumed.
std::string WhyNoTile(const scr_level& deck, const scr_DeckCover* cover) {
  if (deck.entries.empty()) return "the deck has no cards";
  const bool anyShows = std::any_of(deck.entries.begin(), deck.entries.end(),
                                    [](const LevelEntry& card) { return CardIsPlayable(card, INT_MAX); });
  if (!anyShows) return "no card of the deck can be played (see the problems above)";
  if (cover)
    if (const std::string why = TextProblem(cover->title, kMaxTitleChars); !why.empty())
      return "the scr_DeckCover's field \"title\" " + why;
  return "";
}

// False when the deck gets no tile (the log says why).
bool AddDeck(kc::Engine& engine, const std::string& name, std::vector<DeckListing>& decks) {
  kc::Assets& assets = engine.GetAssets();
  scr_level* deck = assets.LoadResource<scr_level>(name);
  if (!deck) return false;  // the load said why
  scr_DeckCover* cover = deck->GetObject().GetComponent<scr_DeckCover>();
  // A deck whose cards are still on their way (the web build fetches them when it
  // is chosen) shows its cover, and is judged once they are there.
  if (const std::string why = assets.ResourceComing(name) ? "" : WhyNoTile(*deck, cover); !why.empty()) {
    engine.GetLog().Error(assets.ResourceFile(name) + ": " + why + "; the deck gets no tile");
    return false;
  }
  if (cover) GiveSpokenTitle(engine, *cover, assets.ResourceFile(name));
  decks.push_back({name, deck, cover});
  return true;
}

}  // namespace

std::vector<DeckListing> ListDecks(kc::Engine& engine) {
  std::vector<DeckListing> decks;
  kc::Assets& assets = engine.GetAssets();
  for (const std::string& name : assets.ResourceNames()) AddDeck(engine, name, decks);
  // A deck without a cover goes after those that have one.
  auto order = [](const DeckListing& d) { return d.cover ? d.cover->order : INT_MAX; };
  auto byOrder = [&](const DeckListing& a, const DeckListing& b) { return order(a) < order(b); };
  std::stable_sort(decks.begin(), decks.end(), byOrder);
  // The user's own decks come after the built-in ones, in their own order.
  const std::size_t firstOwn = decks.size();
  for (const std::string& name : assets.OwnDeckNames())
    // The grown-up who made it is told which; the log has said why.
    if (!AddDeck(engine, name, decks))
      engine.GetNotices().Note("Your deck \"" + name + "\" was left out: it cannot be read or played.");
  std::stable_sort(decks.begin() + static_cast<std::ptrdiff_t>(firstOwn), decks.end(), byOrder);
  return decks;
}
