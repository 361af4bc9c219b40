#pragma once
// What the page hears of the game's screens (the JavaScript half is
// screen_news.js): where an update may take over, and when the corner's list of
// decks shows.

namespace kc::web {

// Tells the page whether the start screen is showing: a new version of the game
// waiting in the background takes over there, never in the middle of a game.
void StartScreenShowing(bool showing);

// Tells the page whether the grown-ups' corner shows its list of decks: the page
// shows how to add the game to the home screen beside it.
void CornerDeckListShowing(bool showing);

}  // namespace kc::web
