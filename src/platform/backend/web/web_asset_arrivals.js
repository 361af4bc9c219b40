// The browser's side of web_asset_arrivals.h. The page's loader (web/page.js)
// keeps the files still to come and fetches them; without it nothing is coming.
mergeInto(LibraryManager.library, {
  kc_web_asset_coming: function(path) {
    var loader = Module['assetLoader'];
    return loader && loader.coming(UTF8ToString(path)) ? 1 : 0;
  },

  kc_web_asset_hurry: function(path) {
    var loader = Module['assetLoader'];
    if (loader) loader.hurry(UTF8ToString(path));
  },
});
