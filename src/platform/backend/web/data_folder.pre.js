// The game's data folder (/data: the settings and the own decks) lives in memory
// and is kept in the browser's IndexedDB: read back before main() starts, so the
// game finds what the last visit left, and every change copied back at once
// (data_folder.js hooks the file system). Where the browser keeps nothing (no
// IndexedDB, a refused or failed write, a full disk) the game goes on from memory
// and `problem` says why, in words for the corner, until a write works again.
//
// The database is the one emscripten's IDBFS made for earlier versions ("/data",
// store "FILE_DATA", a file's path as its key, {timestamp, mode, contents}), so
// their decks carry over; one more key, "kidcards:generation", counts the writes.
// A tab writes only over the copy its folder was read from: a stale write (another
// tab wrote since) is refused with a message and the folder read again.
//
// Only one tab at a time may change the decks (askToEdit), by the Web Locks API or,
// without it, by asking the other tabs over a BroadcastChannel; each tab reads the
// folder again when it is shown if another tab has written since.
var kcStorage = (function() {
  'use strict';
  var DB_NAME = '/data', DB_VERSION = 21, STORE = 'FILE_DATA', GENERATION = 'kidcards:generation';
  var LOCK = 'kidcards-decks';
  var NOT_KEPT = 'This browser is not keeping your decks: ';
  var s = {
    db: null,
    factory: null,    // indexedDB, if the page may have it
    problem: '',      // why the decks are not kept now; '' while they are
    stale: false,     // the problem is a refused stale write
    stored: {},       // path -> modification time (ms) the database holds; null: not known
    generation: 0,    // the write count of the copy the folder was read from (or written last)
    newest: 0,        // the highest write count heard of, from this tab or another
    persisted: null,  // navigator.storage.persisted(), once known
    askedToPersist: false,
    usage: null,
    quota: null,
    editing: 'none',  // 'none', 'asking', 'here', 'elsewhere'
    release: null,    // ends this tab's hold on the lock
    rereads: 0,       // times the folder was read again because another tab wrote
    applying: false,  // the folder is being filled from the database: not a change to store
    channel: null,
    id: Math.random().toString(36).slice(2),
    othersEditing: {},
  };

  function log(text) { console.warn('kidcards: ' + text); }

  // An error in a parent's words, with the browser's own name for it.
  function why(error) {
    var name = error && error.name;
    if (name === 'QuotaExceededError') return 'its storage for this page is full, so the last change lasts only until the page closes. Free some space on this device, or delete a deck.';
    if (name === 'InvalidStateError' || name === 'SecurityError') return 'it does not allow storage for this page (a private window may not). What you make now is gone when the page closes.';
    var what = error && (error.message || name) ? String(error.message || name) : 'no reason given';
    return 'the browser refused to store the last change (' + what + '). It is kept only until the page closes.';
  }

  function setProblem(text, stale) {
    if (s.problem !== text) log(text || 'the browser keeps the decks again');
    s.problem = text;
    s.stale = !!stale;
  }

  // path -> {timestamp, mode} of everything under /data.
  function localSet() {
    var entries = {};
    var check = ['/data'];
    while (check.length) {
      var dir = check.pop();
      FS.readdir(dir).forEach(function(name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var stat = FS.stat(path);
        if (FS.isDir(stat.mode)) check.push(path);
        entries[path] = stat;
      });
    }
    return entries;
  }

  function entryOf(path, stat) {
    if (FS.isDir(stat.mode)) return {timestamp: stat.mtime, mode: stat.mode};
    return {timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path)};
  }

  // Replaces the folder's content with the database's entries (path -> entry).
  function apply(entries) {
    s.applying = true;
    try {
      var local = localSet();
      Object.keys(local).sort().reverse().forEach(function(path) {
        if (path in entries) return;
        if (FS.isDir(local[path].mode)) FS.rmdir(path); else FS.unlink(path);
      });
      Object.keys(entries).sort().forEach(function(path) {
        var entry = entries[path];
        if (FS.isDir(entry.mode)) {
          FS.mkdirTree(path);
        } else {
          FS.mkdirTree(PATH.dirname(path));
          FS.writeFile(path, entry.contents);
        }
        FS.utime(path, entry.timestamp.getTime(), entry.timestamp.getTime());
      });
    } finally {
      s.applying = false;
    }
  }

  function fail(text, error) {
    setProblem(NOT_KEPT + text);
    if (error) log(String(error));
  }

  // Opens the database (made if new) and hands it to `done`, or null with the
  // problem set. A browser that never answers counts as one that refused.
  function open(done) {
    var finished = false;
    var finish = function(db) {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      done(db);
    };
    var timer = setTimeout(function() {
      fail('its storage did not answer. What you make now is gone when the page closes.');
      finish(null);
    }, 5000);
    var request;
    try {
      request = s.factory.open(DB_NAME, DB_VERSION);
    } catch (e) {
      fail(why(e), e);
      return finish(null);
    }
    request.onupgradeneeded = function() {
      var db = request.result;
      var store = db.objectStoreNames.contains(STORE) ? request.transaction.objectStore(STORE)
                                                      : db.createObjectStore(STORE);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
    };
    request.onsuccess = function() {
      var db = request.result;
      // Another tab's newer version of the game wants the database: let it.
      db.onversionchange = function() { db.close(); s.db = null; };
      finish(db);
    };
    request.onerror = function(e) {
      e.preventDefault();
      fail(why(request.error), request.error);
      finish(null);
    };
  }

  // Every entry of the database and its write count, to `done(entries, generation)`,
  // or done(null) with the problem set.
  function readAll(done) {
    try {
      var transaction = s.db.transaction([STORE], 'readonly');
      var store = transaction.objectStore(STORE);
      var entries = {}, generation = 0;
      store.get(GENERATION).onsuccess = function(e) { generation = e.target.result | 0; };
      store.openCursor().onsuccess = function(e) {
        var cursor = e.target.result;
        if (!cursor) return;
        if (typeof cursor.key === 'string' && cursor.key.indexOf('/data/') === 0 && cursor.value && cursor.value.timestamp) {
          entries[cursor.key] = cursor.value;
        }
        cursor.continue();
      };
      transaction.oncomplete = function() { done(entries, generation); };
      transaction.onabort = function() {
        fail(why(transaction.error), transaction.error);
        done(null);
      };
    } catch (e) {
      fail(why(e), e);
      done(null);
    }
  }

  function remember(entries, generation) {
    s.stored = {};
    Object.keys(entries).forEach(function(path) { s.stored[path] = entries[path].timestamp.getTime(); });
    s.generation = generation;
    s.newest = Math.max(s.newest, generation);
  }

  // Fills the folder from the database, then calls `done` (whatever happened).
  function load(done) {
    try {
      s.factory = typeof indexedDB !== 'undefined' && indexedDB ? indexedDB : null;
    } catch (e) {
      s.factory = null;  // some browsers throw on the very name in private windows
    }
    if (!s.factory) {
      fail('it has no storage for this page (a private window may have none). What you make now is gone when the page closes.');
      return done();
    }
    open(function(db) {
      s.db = db;
      if (!db) return done();
      readAll(function(entries, generation) {
        if (entries) {
          apply(entries);
          remember(entries, generation);
        }
        done();
      });
    });
  }

  // Reads the folder again if another tab wrote since, then calls done(read again).
  function refresh(done) {
    if (!s.db) return done(false);
    readAll(function(entries, generation) {
      if (!entries || generation === s.generation) return done(false);
      apply(entries);
      remember(entries, generation);
      s.rereads += 1;
      done(true);
    });
  }

  function broadcast(message) {
    if (s.channel) s.channel.postMessage(Object.assign({from: s.id}, message));
  }

  // Copies what changed in the folder to the database in one transaction, all or
  // nothing, with its puts begun before this returns: a closing tab runs no more
  // callbacks. A file changed in the last two seconds is written whatever its time
  // says, since two saves within one millisecond carry the same time.
  function store() {
    if (!s.db) {
      // Storage that failed to open may work now (space freed, a setting changed).
      if (s.factory && !s.opening) {
        s.opening = true;
        open(function(db) {
          s.opening = false;
          s.db = db;
          if (db) { s.stored = null; setProblem(''); store(); }
        });
      }
      return;
    }
    if (s.newest > s.generation) return refuseStale();
    if (s.stored === null) return storeEverything();
    var local = localSet();
    var recent = Date.now() - 2000;
    var puts = Object.keys(local).filter(function(path) {
      var time = local[path].mtime.getTime();
      return s.stored[path] !== time || time >= recent;
    });
    var removes = Object.keys(s.stored).filter(function(path) { return !(path in local); });
    if (!puts.length && !removes.length) return;
    write(local, puts, removes);
  }

  // After a failed write the database's content is not known: it is read first.
  function storeEverything() {
    readAll(function(entries, generation) {
      if (!entries) return;
      if (generation > s.generation) {
        s.newest = Math.max(s.newest, generation);
        return refuseStale();
      }
      remember(entries, generation);
      s.stored = {};  // every file is written again
      var local = localSet();
      write(local, Object.keys(local), Object.keys(entries).filter(function(path) { return !(path in local); }));
    });
  }

  function write(local, puts, removes) {
    var before = s.generation;
    var next = Math.max(s.newest, s.generation) + 1;
    var decks = puts.concat(removes).some(function(path) { return path.indexOf('/data/decks/') === 0; });
    var transaction = null, thrown = null, stale = false;
    try {
      transaction = s.db.transaction([STORE], 'readwrite');
      var objects = transaction.objectStore(STORE);
      objects.get(GENERATION).onsuccess = function(e) {
        if ((e.target.result | 0) > before) {
          stale = true;
          s.newest = Math.max(s.newest, e.target.result | 0);
          transaction.abort();
        }
      };
      puts.sort().forEach(function(path) { objects.put(entryOf(path, local[path]), path); });
      removes.sort().reverse().forEach(function(path) { objects.delete(path); });
      objects.put(next, GENERATION);
    } catch (e) {
      thrown = e;
    }
    var failed = function(error) {
      s.generation = before;
      s.stored = null;
      if (stale) return refuseStale();
      fail(why(error), error);
    };
    if (thrown) {
      try { if (transaction) transaction.abort(); } catch (e) { /* it ended already */ }
      return failed(thrown);
    }
    s.generation = next;
    s.newest = Math.max(s.newest, next);
    puts.forEach(function(path) { s.stored[path] = local[path].mtime.getTime(); });
    removes.forEach(function(path) { delete s.stored[path]; });
    transaction.onabort = function() { failed(transaction.error); };
    transaction.oncomplete = function() {
      if (s.problem) setProblem('');
      broadcast({written: next});
      if (decks) keepForGood();
      estimate();
    };
  }

  function refuseStale() {
    setProblem('This change was not kept: your decks were changed in another window. They are shown here as they are stored now.', true);
    refresh(function() {});
  }

  // The first deck saved asks the browser to keep the site's storage for good
  // (else it may clear it under storage pressure, and Safari after days unvisited);
  // asking on the first visit would only be refused.
  function keepForGood() {
    if (s.askedToPersist || s.persisted || !navigator.storage || !navigator.storage.persist) return;
    s.askedToPersist = true;
    navigator.storage.persist().then(function(granted) {
      s.persisted = !!granted;
      estimate();
    }, function(error) { log('storage: persist() failed: ' + error); });
  }

  function estimate() {
    if (!navigator.storage) return;
    if (navigator.storage.persisted) {
      navigator.storage.persisted().then(function(kept) { s.persisted = !!kept; }, function() {});
    }
    if (navigator.storage.estimate) {
      navigator.storage.estimate().then(function(e) {
        s.usage = typeof e.usage === 'number' ? e.usage : null;
        s.quota = typeof e.quota === 'number' ? e.quota : null;
      }, function() {});
    }
  }

  function size(bytes) {
    if (bytes < 1e6) return Math.max(1, Math.round(bytes / 1e3)) + ' kB';
    if (bytes < 1e9) return (bytes < 1e7 ? (bytes / 1e6).toFixed(1) : Math.round(bytes / 1e6)) + ' MB';
    return (bytes / 1e9).toFixed(1) + ' GB';
  }

  // One line for the corner, in plain words; '' while nothing is known.
  function line() {
    if (!s.db) return '';
    var kept = s.persisted === true ? 'This browser keeps your decks for good.'
      : s.persisted === false ? 'This browser may clear your decks if this device runs short of space.'
      : '';
    var room = s.usage !== null && s.quota !== null
      ? 'The game uses ' + size(s.usage) + '; ' + size(Math.max(0, s.quota - s.usage)) + ' is left.' : '';
    return [kept, room].filter(Boolean).join(' ');
  }

  // ---- One tab changes the decks --------------------------------------------------

  function granted() {
    // The other tab may have written while this one waited: its copy first.
    refresh(function() {
      if (s.editing === 'asking' || s.editing === 'elsewhere') s.editing = 'here';
    });
  }

  function askToEdit() {
    if (s.editing === 'here' || s.editing === 'asking') return;
    s.editing = 'asking';
    if (navigator.locks && navigator.locks.request) {
      var hold = function(lock) {
        if (!lock) {
          s.editing = 'elsewhere';
          // Queued: granted when the other tab lets go.
          navigator.locks.request(LOCK, hold);
          return undefined;
        }
        if (s.editing === 'none') return undefined;  // the corner closed meanwhile
        granted();
        return new Promise(function(resolve) { s.release = resolve; });
      };
      navigator.locks.request(LOCK, {ifAvailable: true}, hold).catch(function(error) {
        log('storage: the lock on the decks failed: ' + error);
        s.editing = 'here';
      });
    } else {
      s.editing = Object.keys(s.othersEditing).length ? 'elsewhere' : 'here';
      if (s.editing === 'here') { broadcast({editing: true}); granted(); }
    }
  }

  function leaveEditing() {
    var was = s.editing;
    s.editing = 'none';
    if (s.stale) setProblem('');
    if (s.release) { s.release(); s.release = null; }
    if (was === 'here' && !(navigator.locks && navigator.locks.request)) broadcast({editing: false});
  }

  function listen() {
    if (typeof BroadcastChannel === 'undefined') return;
    s.channel = new BroadcastChannel('kidcards-storage');
    s.channel.onmessage = function(e) {
      var m = e.data || {};
      if (m.written) {
        s.newest = Math.max(s.newest, m.written);
        // A tab that is not changing the decks follows the one that is.
        if (m.written > s.generation && s.editing !== 'here') refresh(function() {});
      }
      if (m.editing === true) s.othersEditing[m.from] = true;
      if (m.editing === false) {
        delete s.othersEditing[m.from];
        if (s.editing === 'elsewhere' && !Object.keys(s.othersEditing).length) {
          broadcast({editing: true});
          granted();
        }
      }
      if (m.who && s.editing === 'here') broadcast({editing: true});
    };
    broadcast({who: true});
  }

  // Hooks the file system: every change under /data is stored. The changes of
  // one task (an animation frame, a page event) make one write, as soon as that
  // task is done: before the browser runs anything else, so also before a closing
  // tab is gone.
  function watch() {
    listen();
    estimate();
    var pending = false;
    var changed = function(path) {
      if (s.applying || pending || !/^\/data\//.test(PATH.normalize(String(path)))) return;
      pending = true;
      Promise.resolve().then(function() {
        pending = false;
        store();
      });
    };
    var rename = FS.rename, unlink = FS.unlink, rmdir = FS.rmdir;
    FS.rename = function(from, to) { rename(from, to); changed(to); };
    FS.unlink = function(path) { unlink(path); changed(path); };
    FS.rmdir = function(path) { rmdir(path); changed(path); };
    // Another tab may have changed the decks or the switches while this one was away.
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'visible' && s.editing !== 'here') refresh(function() {});
    });
  }

  return {
    load: load, watch: watch, line: line, askToEdit: askToEdit, leaveEditing: leaveEditing,
    problem: function() { return s.problem; },
    editing: function() { return s.editing; },
    rereads: function() { return s.rereads; },
  };
})();

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/data');
  addRunDependency('kidcards-data');
  kcStorage.load(function() { removeRunDependency('kidcards-data'); });
});
