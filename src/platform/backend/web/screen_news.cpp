/*
 * Hands each screen state to the page's C functions as exactly 1 or 0, keeping nothing here.
 */
#include "platform/backend/web/screen_news.h"

extern "C" {
void kc_web_between_games(int between);
void kc_web_corner_deck_list_showing(int showing);
}

namespace kc::web {

void BetweenGames(bool between) { kc_web_between_games(between ? 1 : 0); }

void CornerDeckListShowing(bool showing) { kc_web_corner_deck_list_showing(showing ? 1 : 0); }

}  // namespace kc::web
