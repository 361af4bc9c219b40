// The browser's side of browser_page.h: what the page knows that SDL does not
// tell the game (the safe area, the page being hidden) and sound unlocking.
mergeInto(LibraryManager.library, {
  kc_web_prefers_reduced_motion: function() {
    return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
  },

  $kcSafeAreaProbe: null,

  kc_web_safe_area__deps: ['$kcSafeAreaProbe'],
  kc_web_safe_area: function(canvasWidth, canvasHeight, out) {
    // CSS exposes the insets only as lengths on an element: a fixed, invisible
    // box padded by them.
    if (!kcSafeAreaProbe) {
      kcSafeAreaProbe = document.createElement('div');
      kcSafeAreaProbe.className = 'kc-safe-area-probe';
      kcSafeAreaProbe.style.cssText =
          'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
          'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) ' +
          'env(safe-area-inset-left)';
      document.body.appendChild(kcSafeAreaProbe);
    }
    var style = getComputedStyle(kcSafeAreaProbe);
    var canvas = Module['canvas'];
    var box = canvas.getBoundingClientRect();
    var sx = box.width > 0 ? canvasWidth / box.width : 1;
    var sy = box.height > 0 ? canvasHeight / box.height : 1;
    var px = function(v) { return parseFloat(v) || 0; };
    // Top, right, bottom, left in the canvas's pixels.
    HEAP32[(out >> 2) + 0] = Math.round(px(style.paddingTop) * sy);
    HEAP32[(out >> 2) + 1] = Math.round(px(style.paddingRight) * sx);
    HEAP32[(out >> 2) + 2] = Math.round(px(style.paddingBottom) * sy);
    HEAP32[(out >> 2) + 3] = Math.round(px(style.paddingLeft) * sx);
  },

  kc_web_audio_running: function() {
    var ctx = AL.currentCtx;
    return ctx && ctx.audioCtx && ctx.audioCtx.state === 'running' ? 1 : 0;
  },

  // Chrome counts only some events as a user gesture (not touchstart), Safari
  // others; every one of them tries. Listening on the window in the capture phase
  // sees the tap before SDL's canvas handlers, which let it through to the game.
  kc_web_unlock_audio_on_gesture: function() {
    var events = ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown', 'mouseup', 'click', 'keydown'];
    var unlock = function() {
      var pending = false;
      for (var id in AL.contexts) {
        var audioCtx = AL.contexts[id] && AL.contexts[id].audioCtx;
        if (!audioCtx || audioCtx.state === 'running') continue;
        pending = true;
        audioCtx.resume().catch(function() {});
      }
      if (!pending) {
        events.forEach(function(name) { window.removeEventListener(name, unlock, true); });
      }
    };
    events.forEach(function(name) { window.addEventListener(name, unlock, {capture: true, passive: true}); });
  },

  // Calls callback(userData, milliseconds left) in the page's idle periods (a
  // short timer where the browser has none), again at once while it returns 1,
  // else a tenth of a second later; within 200 ms even when frames leave no idle time.
  kc_web_every_idle: function(callback, userData) {
    var idle = window.requestIdleCallback || function(f) {
      return setTimeout(function() { f({ timeRemaining: function() { return 4; } }); }, 16);
    };
    var run = function(deadline) {
      var more = {{{ makeDynCall('iid', 'callback') }}}(userData, deadline.timeRemaining());
      if (more) idle(run, { timeout: 200 });
      else setTimeout(function() { idle(run, { timeout: 200 }); }, 100);
    };
    idle(run, { timeout: 200 });
  },

  // Calls callback(userData, hidden) at once when the page is hidden (another tab
  // or app, the screen locked, the tab closing) and when it is shown again; only
  // changes are reported.
  kc_web_watch_visibility: function(callback, userData) {
    var hidden = false;
    var report = function(nowHidden) {
      if (nowHidden === hidden) return;
      hidden = nowHidden;
      {{{ makeDynCall('vii', 'callback') }}}(userData, hidden ? 1 : 0);
    };
    document.addEventListener('visibilitychange', function() { report(document.visibilityState === 'hidden'); });
    window.addEventListener('pagehide', function() { report(true); });
    window.addEventListener('pageshow', function() { report(document.visibilityState === 'hidden'); });
  },

  kc_web_first_frame_drawn: function() {
    if (Module['onFirstFrame']) Module['onFirstFrame']();
  },

  // Module.objectPoint(name): where on the page (CSS pixels from the top left)
  // the object's hit area is, or null; browser tests touch there, as a scripted
  // tap-object would.
  kc_web_expose_object_finder: function(callback, userData) {
    Module['objectPoint'] = function(name) {
      var stack = stackSave();
      var out = stackAlloc(8);
      var size = lengthBytesUTF8(name) + 1;
      var namePtr = stackAlloc(size);
      stringToUTF8(name, namePtr, size);
      var found = {{{ makeDynCall('iiii', 'callback') }}}(userData, namePtr, out);
      var x = HEAPF32[out >> 2], y = HEAPF32[(out >> 2) + 1];
      stackRestore(stack);
      if (!found) return null;
      var canvas = Module['canvas'];
      var box = canvas.getBoundingClientRect();
      return {x: box.left + x / canvas.width * box.width, y: box.top + (1 - y / canvas.height) * box.height};
    };
  },
});
