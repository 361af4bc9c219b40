// The browser's side of web_text_input.h: the page's hidden text input, what its
// text becomes told to the game as typing, and how much of the page the on-screen
// keyboard covers.
mergeInto(LibraryManager.library, {
  $kcTextInput: {
    input: null,
    deliver: null,   // function(kind, text): 0 text, 1 backspace, 2 Enter, 3 closed
    wanted: false,   // a field of the game takes typing
    text: '',        // the field's text as the game has been told it
    composing: false,
    sentSinceFollow: false,  // typing the game has not yet had a frame to take
    refocusing: false,

    // Visually hidden, but focusable and on the screen (an input that is not shown
    // raises no keyboard); 16 px, as a smaller font makes iOS zoom the page.
    element: function() {
      var self = kcTextInput;
      if (self.input) return self.input;
      var input = document.createElement('input');
      input.type = 'text';
      input.id = 'kc-text-input';
      input.setAttribute('inputmode', 'text');
      input.setAttribute('enterkeyhint', 'done');
      input.setAttribute('autocapitalize', 'words');
      input.setAttribute('autocorrect', 'off');
      input.setAttribute('autocomplete', 'off');
      input.setAttribute('aria-label', 'Name');
      input.spellcheck = false;
      input.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;margin:0;padding:0;border:0;' +
          'opacity:0;font-size:16px;color:transparent;background:transparent;caret-color:transparent;' +
          'pointer-events:none;z-index:-1';
      document.body.appendChild(input);
      self.input = input;
      return input;
    },

    // What the input's text became since the game was last told, as backspaces
    // back to where they part and the new text after it, in whole code points (a
    // backspace takes one character, a whole UTF-8 sequence, in the game).
    changed: function() {
      var self = kcTextInput;
      var before = Array.from(self.text), after = Array.from(self.input.value);
      var same = 0;
      while (same < before.length && same < after.length && before[same] === after[same]) ++same;
      for (var i = same; i < before.length; ++i) self.deliver(1, '');
      if (same < after.length) self.deliver(0, after.slice(same).join(''));
      self.text = self.input.value;
    },

    focus: function() {
      var input = kcTextInput.input;
      input.focus({preventScroll: true});
      var end = input.value.length;
      try { input.setSelectionRange(end, end); } catch (e) { /* not every engine allows it on every type */ }
    },

    keyboardCovers: function() {
      var vv = window.visualViewport;
      var canvas = Module['canvas'];
      if (!vv || !canvas || !kcTextInput.wanted) return 0;
      var box = canvas.getBoundingClientRect();
      if (!(box.height > 0)) return 0;
      // Both in the layout viewport's CSS pixels; what lies below the visual
      // viewport's bottom is under the keyboard.
      return Math.min(box.height, Math.max(0, box.bottom - (vv.offsetTop + vv.height)));
    },

    listen: function() {
      var self = kcTextInput;
      var input = self.element();
      // SDL listens for keys on the window and would type them a second time (and
      // its keypress handler keeps the characters out of the input).
      ['keydown', 'keypress', 'keyup'].forEach(function(name) {
        input.addEventListener(name, function(e) { e.stopPropagation(); });
      });
      input.addEventListener('keydown', function(e) {
        // Enter inside a composition commits it; the field goes on.
        if (e.key !== 'Enter' || e.isComposing || e.keyCode === 229) return;
        e.preventDefault();
        if (!self.wanted) return;
        self.changed();
        self.deliver(2, '');
      });
      input.addEventListener('compositionstart', function() { self.composing = true; });
      input.addEventListener('compositionend', function() {
        self.composing = false;
        if (self.wanted) self.changed();
      });
      input.addEventListener('input', function(e) {
        if (self.composing || e.isComposing || !self.wanted) return;
        self.changed();
      });
      // The keyboard closed (or another part of the page took the focus): the
      // field ends with what was typed.
      input.addEventListener('blur', function() {
        if (!self.wanted || self.refocusing) return;
        self.composing = false;
        self.changed();
        self.wanted = false;
        self.deliver(3, '');
      });
      // iOS raises the keyboard only for a focus given inside a user gesture, and
      // the field takes typing in the frame after its tap: the next tap tries again.
      window.addEventListener('touchend', function() {
        if (!self.wanted || self.keyboardCovers() > 0) return;
        self.refocusing = true;
        input.blur();
        self.focus();
        self.refocusing = false;
      }, {capture: true, passive: true});
    },
  },

  kc_web_text_input_watch__deps: ['$kcTextInput'],
  kc_web_text_input_watch: function(callback, userData) {
    var self = kcTextInput;
    self.deliver = function(kind, text) {
      self.sentSinceFollow = true;
      var stack = stackSave();
      var size = lengthBytesUTF8(text) + 1;
      var textPtr = stackAlloc(size);
      stringToUTF8(text, textPtr, size);
      {{{ makeDynCall('viii', 'callback') }}}(userData, kind, textPtr);
      stackRestore(stack);
    };
    if (!self.input) self.listen();
  },

  kc_web_text_input_unwatch__deps: ['$kcTextInput'],
  kc_web_text_input_unwatch: function() {
    var self = kcTextInput;
    self.wanted = false;
    if (self.input && document.activeElement === self.input) self.input.blur();
    self.deliver = function() {};
  },

  kc_web_text_input_follow__deps: ['$kcTextInput'],
  kc_web_text_input_follow: function(wanted, textPtr) {
    var self = kcTextInput;
    var text = UTF8ToString(textPtr);
    var sent = self.sentSinceFollow;
    self.sentSinceFollow = false;
    if (!wanted) {
      if (!self.wanted) return;
      self.wanted = false;
      self.composing = false;
      if (document.activeElement === self.input) self.input.blur();
      self.input.value = '';
      self.text = '';
      return;
    }
    if (!self.wanted) {
      self.wanted = true;
      self.composing = false;
      self.input.value = text;
      self.text = text;
      self.focus();
      return;
    }
    // The game's word goes (a limit, a value it set itself) once it has had a frame
    // to take what was typed, and never inside a composition.
    if (sent || self.composing || self.input.value === text) return;
    self.input.value = text;
    self.text = text;
    var end = text.length;
    try { self.input.setSelectionRange(end, end); } catch (e) { /* as in focus */ }
  },

  kc_web_keyboard_height__deps: ['$kcTextInput'],
  kc_web_keyboard_height: function(drawableHeight) {
    var covers = kcTextInput.keyboardCovers();
    if (covers <= 0) return 0;
    var box = Module['canvas'].getBoundingClientRect();
    return Math.round(covers * drawableHeight / box.height);
  },
});
