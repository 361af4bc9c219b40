// The browser's side of web_photo_picker.h: the page's photo input, and the picked
// file copied into the file system for the game.
mergeInto(LibraryManager.library, {
  $kcPhotoPicker: {
    input: null,
    listener: null,
    picks: 0,

    // The page's own input (web/index.html), or one made here for a page without it.
    element: function() {
      var picker = kcPhotoPicker;
      if (picker.input) return picker.input;
      var input = document.getElementById('photo-picker');
      if (!input) {
        input = document.createElement('input');
        input.type = 'file';
        input.accept = 'image/*';
        input.id = 'photo-picker';
        input.hidden = true;
        document.body.appendChild(input);
      }
      picker.input = input;
      return input;
    },

    // A name of our own: the browser's may hold anything, and a camera's is often
    // the same every time ("image.jpg"). The extension is kept for readers that go by
    // it, where it is a plain one.
    nameFor: function(file) {
      var m = /\.([A-Za-z0-9]{1,5})$/.exec(file.name || '');
      var ext = m ? m[1].toLowerCase() : (file.type === 'image/png' ? 'png' : 'jpg');
      kcPhotoPicker.picks += 1;
      return '/tmp/picked/photo-' + kcPhotoPicker.picks + '.' + ext;
    },

    // A card picture is 512 pixels square: a phone's photo (4032 x 3024, 12
    // megapixels) is scaled by the browser, off the game's frame, to 1024 pixels on
    // its longer side, upright as its EXIF says, before the game sees it, so the
    // frame that takes it decodes a small picture. Smaller pictures, and any the
    // browser cannot decode (the game then says what is wrong), pass as they are.
    longerSide: 1024,
    scaled: function(file) {
      var picker = kcPhotoPicker;
      var asItIs = function() { return file.arrayBuffer(); };
      if (typeof createImageBitmap !== 'function' || typeof OffscreenCanvas !== 'function') return asItIs();
      return createImageBitmap(file, {imageOrientation: 'from-image'}).then(function(bitmap) {
        var longer = Math.max(bitmap.width, bitmap.height);
        if (longer <= picker.longerSide) {
          bitmap.close();
          return asItIs();
        }
        var scale = picker.longerSide / longer;
        var w = Math.max(1, Math.round(bitmap.width * scale)), h = Math.max(1, Math.round(bitmap.height * scale));
        var canvas = new OffscreenCanvas(w, h);
        var context = canvas.getContext('2d');
        context.imageSmoothingQuality = 'high';
        context.drawImage(bitmap, 0, 0, w, h);
        bitmap.close();
        // A PNG may be a drawing with transparency; a photo keeps to JPEG.
        var type = file.type === 'image/png' ? 'image/png' : 'image/jpeg';
        return canvas.convertToBlob({type: type, quality: 0.92}).then(function(blob) { return blob.arrayBuffer(); });
      }, asItIs);
    },

    // The newest two picks stay; the card being made may still hold the one before.
    keepNewest: function() {
      var names = FS.readdir('/tmp/picked').filter(function(name) { return /^photo-\d+\./.test(name); });
      var number = function(name) { return parseInt(name.slice(6), 10); };
      names.sort(function(a, b) { return number(b) - number(a); });
      names.slice(2).forEach(function(name) { FS.unlink('/tmp/picked/' + name); });
    },
  },

  kc_web_photo_picker_watch__deps: ['$kcPhotoPicker'],
  kc_web_photo_picker_watch: function(callback, userData) {
    var picker = kcPhotoPicker;
    var input = picker.element();
    picker.listener = function() {
      var file = input.files && input.files[0];
      // Picking the same file again must report again.
      var reset = function() { input.value = ''; };
      if (!file) return reset();
      picker.scaled(file).then(function(bytes) {
        reset();
        try { FS.mkdir('/tmp/picked'); } catch (e) { /* there already */ }
        var path = picker.nameFor(file);
        FS.writeFile(path, new Uint8Array(bytes));
        picker.keepNewest();
        var stack = stackSave();
        var size = lengthBytesUTF8(path) + 1;
        var pathPtr = stackAlloc(size);
        stringToUTF8(path, pathPtr, size);
        {{{ makeDynCall('vii', 'callback') }}}(userData, pathPtr);
        stackRestore(stack);
      }, function(error) {
        reset();
        console.warn('kidcards: the photo could not be read: ' + error);
      });
    };
    input.addEventListener('change', picker.listener);
  },

  kc_web_photo_picker_unwatch__deps: ['$kcPhotoPicker'],
  kc_web_photo_picker_unwatch: function() {
    var picker = kcPhotoPicker;
    if (picker.input && picker.listener) picker.input.removeEventListener('change', picker.listener);
    picker.listener = null;
  },

  kc_web_photo_picker_open__deps: ['$kcPhotoPicker'],
  kc_web_photo_picker_open: function() { kcPhotoPicker.element().click(); },
});
