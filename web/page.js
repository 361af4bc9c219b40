// Starts kidcards in the page: checks that the browser can run it, turns the
// page address's options into the game's command line, and installs the service
// worker once the game is running.
(function() {
  'use strict';
  var notice = document.getElementById('notice');
  var canvas = document.getElementById('canvas');
  function say(text) { notice.textContent = text; }

  function canDrawWithWebGL() {
    try {
      var probe = document.createElement('canvas');
      return !!(window.WebGLRenderingContext && (probe.getContext('webgl') || probe.getContext('experimental-webgl')));
    } catch (e) {
      return false;
    }
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('kidcards cannot run in this browser: it has no WebAssembly. Please open this page in an up-to-date browser.');
    return;
  }
  if (!canDrawWithWebGL()) {
    say('kidcards cannot run in this browser: it cannot draw with WebGL. Please turn on hardware acceleration or open this page in another browser.');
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

  function installOfflineCopy() {
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').catch(function(error) {
        console.warn('kidcards: no offline copy: ' + error);
      });
    }
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function(text) { console.log(text); },
    printErr: function(text) {
      console.warn(text);
      // The game's own one-line reasons for not starting.
      if (/^kidcards: /.test(text)) say(text);
    },
    setStatus: function(text) {
      var m = /\((\d+)\/(\d+)\)/.exec(text);
      if (m && +m[2] > 0) say('Loading… ' + Math.floor(100 * m[1] / m[2]) + '%');
    },
    // Called by the game once its first frame is on the screen. The service
    // worker is installed only then, so its copy comes from the browser's cache
    // rather than competing with the first load.
    onFirstFrame: function() {
      say('');
      performance.mark('kidcards-first-frame');
      installOfflineCopy();
    },
    onAbort: function(what) { say('kidcards has stopped: ' + what); },
  };

  document.addEventListener('contextmenu', function(e) { e.preventDefault(); });
  canvas.addEventListener('webglcontextlost', function(e) {
    e.preventDefault();
    say('The browser took the screen away from kidcards. Please reload the page.');
  });

  var game = document.createElement('script');
  game.src = 'kidcards.js';
  game.onerror = function() { say('kidcards could not be loaded. Please check the connection and reload.'); };
  document.body.appendChild(game);
})();
