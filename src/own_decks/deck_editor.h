#pragma once
// The changes the grown-ups' corner makes to the user's own decks: new, retitle and
// delete a deck; add, replace, move and delete its cards. Each change is saved at
// once. A card's files are written under names no other card uses before deck.json
// is rewritten (atomically: temporary file, sync, rename), so a crash at any moment
// leaves every deck as it was before the change or as it is after it; at most the
// card being made is lost. Files no longer named by deck.json stay (the tool does the
// same: the cover or another card may show them). Each change holds the deck's
// lock from its read to its write, so a change the tool makes meanwhile is never
// lost: the later of the two waits for the other, or fails saying so.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "own_decks/card_maker.h"
#include "own_decks/deck_lock.h"
#include "platform/store/atomic_file.h"

namespace kc::decks {

struct DeckSummary {
  std::string name;   // the folder's name, which stays when the title changes
  std::string title;  // shown on the board
  std::size_t cards = 0;
};

struct CardSummary {
  std::string name;
  std::string picture;          // relative to the deck's folder
  std::string question;      // its first question's text
  std::string questionClip;  // its first question's spoken clip
  std::string answerClip;    // spoken on the reveal
};

class DeckEditor {
 public:
  DeckEditor(std::string dataDir, std::string assetsDir, AtomicFileWriter writer = AtomicFileWriter());

  std::vector<DeckSummary> Decks() const;
  // The cards of `deck` in order; false with `problem` when the deck cannot be read.
  bool Cards(const std::string& deck, std::vector<CardSummary>& cards, std::string& problem) const;

  // A deck titled `title`, its folder named from the title ("Our Dog" -> "our-dog",
  // "our-dog-2" when that is taken or is a built-in deck's name), its title spoken
  // by the offline voice for the board.
  bool NewDeck(const std::string& title, std::string& name, std::string& problem);
  bool Retitle(const std::string& deck, const std::string& title, std::string& problem);
  bool DeleteDeck(const std::string& deck, std::string& problem);

  // `source.picture` and the recordings are files on disk; an empty recording is
  // spoken by the offline voice where it can say it.
  bool AddCard(const std::string& deck, const CardSource& source, std::string& problem);
  bool ReplaceCard(const std::string& deck, std::size_t index, const CardSource& source, std::string& problem);
  // By -1 (up) or +1 (down); a move past either end changes nothing and succeeds.
  bool MoveCard(const std::string& deck, std::size_t index, int by, std::string& problem);
  bool DeleteCard(const std::string& deck, std::size_t index, std::string& problem);

  std::string Folder(const std::string& deck) const;
  // How long a change waits for another program's change to the same deck.
  void SetLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }

 private:
  std::optional<DeckLock> Lock(const std::string& deck, std::string& problem) const;
  bool Load(const std::string& deck, nlohmann::json& file, std::string& problem) const;
  bool Save(const std::string& deck, const nlohmann::json& file, std::string& problem) const;
  bool MakeEntry(const std::string& deck, std::size_t index, const CardSource& source, nlohmann::json& entry,
                 std::string& problem) const;

  std::string dataDir_, assetsDir_;
  AtomicFileWriter writer_;
  std::chrono::milliseconds lockWait_ = kDeckLockWait;
};

}  // namespace kc::decks
