// Shuffle mode of scr_gameHandler: the shuffle button switches the play order
// between the deck's authored order and a random one. Switching never changes the
// card on show, only its position in the order. In shuffle mode every position
// reached is marked, and the first page turn after all of them have been marked
// shuffles again and starts a new pass.
#include <algorithm>

#include "audio/SoundHelper.h"
#include "cards/scr_gameHandler.h"
#include "platform/core/engine.h"
#include "ui/list_extensions.h"
#include "ui/scr_button.h"

void scr_gameHandler::ShufflePressed(scr_button& source) {
  if (returningHome) return;
  // Before the first card there is no card on show to keep.
  const LevelEntry* onShow = Card();
  if (!onShow) return;
  kc::Engine& engine = GetEngine();
  if (isShuffled) {
    if (SoundOn()) SoundHelper::PlaySound(engine, sfxShuffleOff);
    source.ChangeSprite(shuffleOffUp, shuffleOnDown);
    // visitedCards stays as it is: it is not read until shuffle is on again, which
    // starts it afresh.
    entries = PlayableCards();
    levelEntryIndex = static_cast<int>(std::find(entries.begin(), entries.end(), onShow) - entries.begin());
    isShuffled = false;
  } else {
    if (SoundOn()) SoundHelper::PlaySound(engine, sfxShuffleOn);
    source.ChangeSprite(shuffleOnUp, shuffleOnDown);
    DoShuffle();
    isShuffled = true;
  }
}

void scr_gameHandler::DoShuffle() {
  const LevelEntry* remembered = Card();
  if (!visitedCards) visitedCards.emplace();
  visitedCards->clear();
  kc::ListExtensions::Shuffle(entries, GetEngine().Random());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    visitedCards->push_back(false);
    if (entries[i] == remembered) levelEntryIndex = static_cast<int>(i);
  }
  if (!entries.empty()) (*visitedCards)[static_cast<std::size_t>(levelEntryIndex)] = true;
}

bool scr_gameHandler::VisitedAllCards() const {
  return visitedCards && std::all_of(visitedCards->begin(), visitedCards->end(), [](bool visited) { return visited; });
}

// ChangeCard has already stepped and wrapped levelEntryIndex. After a reshuffle the
// card the step reached is marked but not shown: the turn shows the one after it
// in the new order, whichever way the turn goes.
void scr_gameHandler::MarkTurnInShuffle() {
  if (VisitedAllCards()) {
    DoShuffle();
    levelEntryIndex = levelEntryIndex + 1 >= static_cast<int>(entries.size()) ? 0 : levelEntryIndex + 1;
  }
  if (visitedCards && levelEntryIndex < static_cast<int>(visitedCards->size()))
    (*visitedCards)[static_cast<std::size_t>(levelEntryIndex)] = true;
}
