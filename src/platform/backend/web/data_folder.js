// The C side of browser_storage.h, over kcStorage (data_folder.pre.js).
mergeInto(LibraryManager.library, {
  // A copy for the game to free.
  $kcStorageText__deps: ['malloc'],
  $kcStorageText: function(text) {
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
  },

  kc_web_keep_data_stored: function() { kcStorage.watch(); },
  kc_web_storage_line__deps: ['$kcStorageText'],
  kc_web_storage_line: function() { return kcStorageText(kcStorage.line()); },
  kc_web_storage_problem__deps: ['$kcStorageText'],
  kc_web_storage_problem: function() { return kcStorageText(kcStorage.problem()); },
  kc_web_storage_ask_to_edit: function() { kcStorage.askToEdit(); },
  kc_web_storage_leave_editing: function() { kcStorage.leaveEditing(); },
  kc_web_storage_editing: function() {
    return {none: 0, asking: 1, here: 2, elsewhere: 3}[kcStorage.editing()] || 0;
  },
  kc_web_storage_rereads: function() { return kcStorage.rereads(); },
});
