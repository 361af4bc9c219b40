// The browser's side of web_pack_exchange.h.
mergeInto(LibraryManager.library, {
  $kcPacks: {
    input: null,
    picked: [],
    count: 0,

    download: function(file) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(file);
      link.download = file.name;
      link.hidden = true;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
    },

    element: function() {
      if (kcPacks.input) return kcPacks.input;
      var input = document.createElement('input');
      input.type = 'file';
      input.accept = '.zip,application/zip';
      input.id = 'pack-picker';
      input.hidden = true;
      document.body.appendChild(input);
      input.addEventListener('change', function() {
        var file = input.files && input.files[0];
        if (!file) return;
        file.arrayBuffer().then(function(bytes) {
          input.value = '';  // the same file picked again reports again
          try { FS.mkdir('/tmp/packs'); } catch (e) { /* there already */ }
          kcPacks.count += 1;
          var path = '/tmp/packs/pack-' + kcPacks.count + '.zip';
          FS.writeFile(path, new Uint8Array(bytes));
          kcPacks.picked.push(path);
        }, function(error) {
          input.value = '';
          console.warn('kidcards: the pack could not be read: ' + error);
        });
      });
      kcPacks.input = input;
      return input;
    },
  },

  // Called within the frame of the tap, so the browser still counts it as the
  // user's gesture, which both sharing and the picker need.
  kc_web_pack_offer__deps: ['$kcPacks'],
  kc_web_pack_offer: function(pathPtr, namePtr) {
    var file = new File([FS.readFile(UTF8ToString(pathPtr))], UTF8ToString(namePtr), {type: 'application/zip'});
    if (navigator.canShare && navigator.share && navigator.canShare({files: [file]})) {
      navigator.share({files: [file], title: file.name}).catch(function(error) {
        // Closing the share sheet is the parent's choice; anything else falls back.
        if (error && error.name !== 'AbortError') kcPacks.download(file);
      });
    } else {
      kcPacks.download(file);
    }
  },

  kc_web_pack_pick__deps: ['$kcPacks'],
  kc_web_pack_pick: function() { kcPacks.element().click(); },

  kc_web_pack_take_picked__deps: ['$kcPacks', 'malloc'],
  kc_web_pack_take_picked: function() {
    var path = kcPacks.picked.shift();
    if (!path) return 0;
    var size = lengthBytesUTF8(path) + 1;
    var copy = _malloc(size);
    stringToUTF8(path, copy, size);
    return copy;
  },
});
