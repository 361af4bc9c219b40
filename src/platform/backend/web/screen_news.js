// The browser's side of screen_news.h: the page's handlers (web/page.js).
mergeInto(LibraryManager.library, {
  kc_web_between_games: function(between) {
    if (Module['onBetweenGames']) Module['onBetweenGames'](!!between);
  },

  kc_web_corner_deck_list_showing: function(showing) {
    if (Module['onCornerDeckList']) Module['onCornerDeckList'](!!showing);
  },
});
