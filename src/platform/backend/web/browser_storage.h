#pragma once
// The browser's keeping of the data folder (the JavaScript half is data_folder.js,
// over data_folder.pre.js, which reads the folder from IndexedDB before the game
// starts): every change copied to the database as soon as the frame or page event
// that made it is done, the browser asked to keep the storage for good once a deck
// is saved, what it says about the room left, why nothing is being kept when it is
// not, and one window at a time changing the decks.
#include <string>

#include "platform/store/data_storage.h"

namespace kc::web {

class BrowserStorage final : public DataStorage {
 public:
  // From now on every change to the data folder is stored: a save's rename into
  // place (the settings, an own deck's deck.json), a removal (a deleted deck or
  // card file), all of one frame in one transaction, all or nothing.
  BrowserStorage();
  BrowserStorage(const BrowserStorage&) = delete;
  BrowserStorage& operator=(const BrowserStorage&) = delete;

  std::string Line() override;
  std::string Problem() override;
  void AskToEdit() override;
  void LeaveEditing() override;
  Editing EditingState() override;
  int Rereads() override;
};

}  // namespace kc::web
