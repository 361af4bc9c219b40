#pragma once
// What the page hears of the game's screens (the JavaScript half is
// screen_news.js): where an update may take over, and when the corner's list of
// decks shows.

namespace kc::web {

// Tells the page whether the game is between games: the start screen, or the
// board come back to from a game with no deck chosen yet, and no grown-up in the
// corner. A new version of the game waiting in the background takes over there,
// never in the middle of a card.
void BetweenGames(bool between);

// Tells the page whether the grown-ups' corner shows its list of decks: the page
// shows how to add the game to the home screen beside it.
void CornerDeckListShowing(bool showing);

}  // namespace kc::web
