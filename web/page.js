// Starts kidcards in the page: checks that the browser can run it, turns the
// page address's options into the game's command line, loads the game with a
// progress bar, fetches the asset packages the game needs after its first frame,
// and keeps the offline copy and its updates.
//
// This file lies in the folder of one version of the game (v<version>/, written
// by cmake/web/make_site.cmake), next to everything else of that version: every
// file the page asks for is of the same version.
(function() {
  'use strict';
  var notice = document.getElementById('notice');
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var bar = document.getElementById('loading-bar');
  var base = document.currentScript.src.replace(/[^/]*$/, '');
  var version = (/\/v([0-9a-f]+)\/$/.exec(base) || [])[1] || 'unversioned';
  var cacheName = 'kidcards-' + version;
  // The asset packages, named by their contents, are kept in a cache that every
  // version shares (sw.js).
  var packagesCacheName = 'kidcards-packages';
  function say(text) { notice.textContent = text; }

  // On a canvas of its own, of one pixel and with nothing but colour (the least a
  // context can cost), let go at once. Asking the game's own canvas would be dearer:
  // every resize of a canvas with a context reallocates its buffers at once.
  function canDrawWithWebGL() {
    try {
      var probe = document.createElement('canvas');
      probe.width = probe.height = 1;
      var attributes = { alpha: false, depth: false, stencil: false, antialias: false };
      var gl = window.WebGLRenderingContext && probe.getContext('webgl', attributes);
      if (!gl) return false;
      var lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return true;
    } catch (e) {
      return false;
    }
  }
  function stopLoading(text) {
    loading.hidden = true;
    say(text);
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    stopLoading('kidcards cannot run in this browser: it has no WebAssembly. Please open this page in an up-to-date browser.');
    return;
  }
  if (!canDrawWithWebGL()) {
    stopLoading('kidcards cannot run in this browser: it cannot draw with WebGL. Please turn on hardware acceleration or open this page in another browser.');
    return;
  }

  // ?seed=7&trace=console becomes --seed 7 --trace /dev/stdout (the console); an
  // option without a value is a plain flag.
  var args = ['--assets', '/assets', '--data-dir', '/data'];
  new URLSearchParams(location.search).forEach(function(value, key) {
    if (key === 'trace' && value === 'console') value = '/dev/stdout';
    args.push('--' + key);
    if (value !== '') args.push(value);
  });

  // What the page fetched itself goes into this version's offline copy at once,
  // so the service worker, installed later, need not fetch it again. Once the
  // worker serves the page it keeps what passes through it itself.
  function keep(url, response) {
    if (!window.caches || navigator.serviceWorker && navigator.serviceWorker.controller) return;
    var name = /\/packages\/[^/]+$/.test(new URL(url).pathname) ? packagesCacheName : cacheName;
    caches.open(name).then(function(cache) { return cache.put(url, response); }).catch(function() {});
  }

  // A fetch of this version's file (a package: of the one this version names)
  // whose body is counted as it arrives.
  function fetchCounted(name, onBytes, options) {
    var url = new URL(name, base).href;
    return fetch(url, options).then(function(response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      keep(url, response.clone());
      if (!response.body || !window.ReadableStream) return response;
      var reader = response.body.getReader();
      var counted = new ReadableStream({
        pull: function(controller) {
          return reader.read().then(function(part) {
            if (part.done) return controller.close();
            onBytes(part.value.byteLength);
            controller.enqueue(part.value);
          });
        },
      });
      return new Response(counted, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
    });
  }

  // The loading screen's bar: the wasm and the first scene's data, by bytes.
  var progress = { done: 0, total: 0 };
  function advance(bytes) {
    progress.done += bytes;
    if (progress.total > 0) bar.style.width = Math.min(100, 100 * progress.done / progress.total).toFixed(1) + '%';
  }

  var loader = makeAssetLoader();
  var updates = makeUpdates();
  var installHint = makeInstallHint();

  window.Module = {
    canvas: canvas,
    arguments: args,
    assetLoader: loader,
    locateFile: function(name) { return base + name; },
    instantiateWasm: function(imports, done) {
      compiled.then(function(module) {
        return WebAssembly.instantiate(module, imports).then(function(instance) { done(instance, module); });
      }).catch(function(error) { failed(error); });
      return {};
    },
    getPreloadedPackage: function() { return Module.firstData; },
    print: function(text) { console.log(text); },
    printErr: function(text) {
      console.warn(text);
      // The game's own one-line reasons for not starting.
      if (/^kidcards: /.test(text)) say(text);
    },
    // Called by the game once its first frame is on the screen: the loading
    // screen goes and the rest of the game's files come, the menus first.
    onFirstFrame: function() {
      updates.gameStarted();
      loading.hidden = true;
      say('');
      performance.mark('kidcards-first-frame');
      loader.start();
    },
    onBetweenGames: function(between) { updates.betweenGames(between); },
    onCornerDeckList: function(showing) { installHint.show(showing); },
    onAbort: function(what) { stopLoading('kidcards has stopped: ' + what); },
  };

  function failed(error) {
    console.warn('kidcards: ' + error);
    stopLoading('kidcards could not be loaded. Please check the connection and reload.');
  }

  document.addEventListener('contextmenu', function(e) { e.preventDefault(); });
  canvas.addEventListener('webglcontextlost', function(e) {
    e.preventDefault();
    say('The browser took the screen away from kidcards. Please reload the page.');
  });

  // A version that was waiting from the last visit is told to take over at once,
  // rather than one visit later; this one loads meanwhile (from the offline copy:
  // the worker takes over only once the files it is serving are all served).
  var compiled = null;
  updates.takeOverWaiting();
  begin();

  function begin() {
    var index = fetch(base + 'assets.json').then(function(response) {
      if (!response.ok) throw new Error('assets.json: ' + response.status);
      keep(base + 'assets.json', response.clone());
      return response.json();
    });
    index.then(function(list) { progress.total = list.wasmSize + list.dataSize; }, function() {});

    // The wasm compiles while it downloads.
    compiled = fetchCounted('kidcards.wasm', advance).then(function(response) {
      if (WebAssembly.compileStreaming && /application\/wasm/.test(response.headers.get('Content-Type'))) {
        return WebAssembly.compileStreaming(response);
      }
      return response.arrayBuffer().then(function(bytes) { return WebAssembly.compile(bytes); });
    });
    var firstData = fetchCounted('kidcards.data', advance).then(function(response) { return response.arrayBuffer(); });
    // Fetched rather than named by a script element, so that it is kept too.
    var script = fetchCounted('kidcards.js', function() {}).then(function(response) { return response.blob(); });
    Promise.all([index, firstData, script]).then(function(results) {
      loader.setPackages(results[0].packages);
      Module.firstData = results[1];
      var game = document.createElement('script');
      game.src = URL.createObjectURL(results[2]);
      game.onerror = function() { failed('kidcards.js did not load'); };
      document.body.appendChild(game);
    }, failed);
  }

  // The packages of assets.json: which files of the asset folder are still on
  // their way (the game asks, web_asset_arrivals.js), and fetching them: the
  // menus at once after the first frame, then what the game hurries (a chosen
  // deck, the offline voice), then the other decks one at a time in idle time,
  // at low priority. The voice comes only when asked for.
  function makeAssetLoader() {
    var packages = [], byFile = {};
    var started = false, busy = false, idleFetch = null;  // {package, abort} of a fetch nobody waits for
    function setPackages(list) {
      packages = list.map(function(p) { return { name: p.name, url: p.url, files: p.files, state: 'waiting', hurried: false }; });
      packages.forEach(function(p) { p.files.forEach(function(f) { byFile[f.filename] = p; }); });
    }
    function packageOf(path) { return byFile['/assets/' + path]; }
    function next() {
      if (!started || busy) return;
      var waiting = packages.filter(function(p) { return p.state === 'waiting'; });
      var pick = waiting.filter(function(p) { return p.name === 'menus'; })[0] ||
                 waiting.filter(function(p) { return p.hurried; })[0];
      if (pick) return fetchPackage(pick, 'high');
      var idle = waiting.filter(function(p) { return /^deck-/.test(p.name); })[0];
      if (!idle) return;
      (window.requestIdleCallback || function(f) { setTimeout(f, 200); })(function() {
        if (busy || idle.state !== 'waiting') return next();
        fetchPackage(idle, 'low');
      });
    }
    function fetchPackage(p, priority) {
      busy = true;
      p.state = 'fetching';
      var abort = window.AbortController ? new AbortController() : null;
      idleFetch = priority === 'low' && abort ? { package: p, abort: abort } : null;
      fetchCounted(p.url, function() {}, { priority: priority, signal: abort && abort.signal }).then(function(response) {
        return response.arrayBuffer();
      }).then(function(buffer) {
        var bytes = new Uint8Array(buffer);
        p.files.forEach(function(f) {
          var dir = f.filename.replace(/\/[^/]*$/, '');
          FS.mkdirTree(dir);
          FS.writeFile(f.filename, bytes.subarray(f.start, f.end));
        });
        p.state = 'here';
      }).catch(function(error) {
        p.state = 'waiting';
        // Given way to one the game waits for, which starts at once. A fetch
        // aborted before its answer came fails as a TypeError, not an AbortError.
        if (abort && abort.signal.aborted) return;
        console.warn('kidcards: ' + p.url + ' could not be fetched (' + error + '); trying again shortly');
        return new Promise(function(resolve) { setTimeout(resolve, 3000); });
      }).then(function() {
        busy = false;
        idleFetch = null;
        next();
      });
    }
    return {
      setPackages: setPackages,
      coming: function(path) {
        var p = packageOf(path);
        return !!p && p.state !== 'here';
      },
      hurry: function(path) {
        var p = packageOf(path);
        if (!p || p.hurried) return;
        p.hurried = true;
        // A fetch nobody waits for gives way (it starts again later).
        if (idleFetch && idleFetch.package !== p && p.state === 'waiting') idleFetch.abort.abort();
        else if (idleFetch && idleFetch.package === p) idleFetch = null;
        next();
      },
      start: function() {
        started = true;
        next();
      },
      // For the benchmark and the tests: each package and whether it is here.
      states: function() {
        var out = {};
        packages.forEach(function(p) { out[p.name] = p.state; });
        return out;
      },
    };
  }

  // How to add the game to the home screen, in the corner's list of decks (not
  // once it runs from there): Chromium's own install prompt where it offers one,
  // the Share menu's steps on an iPhone or iPad, else the browser menu's.
  function makeInstallHint() {
    var hint = document.getElementById('install-hint');
    var button = document.getElementById('install-button');
    var steps = document.getElementById('install-steps');
    var offer = null;
    var apple = /iPhone|iPad|iPod/.test(navigator.userAgent) ||
                (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
    window.addEventListener('beforeinstallprompt', function(e) {
      e.preventDefault();
      offer = e;
    });
    window.addEventListener('appinstalled', function() { offer = null; hint.hidden = true; });
    button.addEventListener('click', function() {
      if (!offer) {
        steps.hidden = !steps.hidden;
        return;
      }
      offer.prompt();
      offer.userChoice.then(function() { offer = null; hint.hidden = true; });
    });
    function installed() {
      return window.matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches ||
             navigator.standalone === true;
    }
    return {
      show: function(showing) {
        if (!showing || installed()) {
          hint.hidden = true;
          return;
        }
        steps.textContent = apple ? 'Tap Share, then \u201cAdd to Home Screen\u201d.'
                                  : 'Open the browser\u2019s menu, then \u201cAdd to Home screen\u201d or \u201cInstall\u201d.';
        steps.hidden = true;
        hint.hidden = false;
      },
    };
  }

  // The offline copy and its updates. The service worker of a new version caches
  // that version in the background and then waits; it takes over when the game is
  // between games (its start screen, or the board come back to from a game: never
  // in the middle of a card, nor while a grown-up is in the corner), and the page
  // then loads again from it.
  function makeUpdates() {
    var registration = null, between = false, asked = false, changed = false, started = false;
    // The page loads again from the new version once it serves, if the game has
    // not shown its first frame yet or is between games; else at the next time
    // it is.
    function reloadIfSafe() {
      if (changed && (!started || between)) location.reload();
    }
    // Only a newer version waits behind the one serving the page: the first
    // offline copy serves the next visit without a reload.
    function takeOver() {
      if (!registration || !registration.waiting || !navigator.serviceWorker.controller) return false;
      if (!asked) {
        asked = true;
        navigator.serviceWorker.addEventListener('controllerchange', function() {
          changed = true;
          reloadIfSafe();
        });
      }
      registration.waiting.postMessage('take-over');
      return true;
    }
    function adopt(r) {
      registration = r;
      r.addEventListener('updatefound', function() {
        var worker = r.installing;
        worker.addEventListener('statechange', function() {
          if (worker.state === 'installed' && between) takeOver();
        });
      });
    }
    function register() {
      navigator.serviceWorker.register('sw.js').then(function(r) {
        adopt(r);
        if (between) takeOver();
      }).catch(function(error) {
        console.warn('kidcards: no offline copy: ' + error);
      });
    }
    return {
      takeOverWaiting: function() {
        if (!('serviceWorker' in navigator)) return;
        navigator.serviceWorker.getRegistration().then(function(r) {
          if (r) adopt(r);
          takeOver();
        }, function() {});
      },
      gameStarted: function() { started = true; },
      betweenGames: function(now) {
        between = now;
        reloadIfSafe();
        if (!('serviceWorker' in navigator)) return;
        // The offline copy is made once the game runs, so it does not compete
        // with the first load; the menus the page fetched are in it already.
        if (!registration) return register();
        if (now && !takeOver()) registration.update().catch(function() {});
      },
    };
  }
})();
