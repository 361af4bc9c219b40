// The game's data folder (/data, where the settings file lives) is kept in the
// browser's IndexedDB. It is read back before main() starts, so the game finds the
// switches of the last visit; browser_page.js copies every save back.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('kidcards-data');
  FS.syncfs(true, function(error) {
    // Without storage (a private window may refuse it) the game runs with the
    // default switches and keeps them for this visit only.
    if (error) console.warn('kidcards: the stored settings could not be read: ' + error);
    removeRunDependency('kidcards-data');
  });
});
