#pragma once
// One writer per deck. The tool and the corner each read deck.json, change it and
// write it whole; two at once would each write back what they read, and one
// change would be lost. Each holds an advisory lock on the deck (flock on the
// file ".lock" in the deck's folder) from the read to the rename of the new
// deck.json. The lock goes with the process, so a killed writer never leaves a
// deck locked.
#include <chrono>
#include <optional>
#include <string>

namespace kc::decks {

// Long enough for another writer's save (a card's photo and clips take about a
// second), short enough that a parent is not kept waiting.
inline constexpr std::chrono::milliseconds kDeckLockWait{5000};

inline constexpr const char* kDeckLockFileName = ".lock";

class DeckLock {
 public:
  // The lock of the deck in `deckFolder`, waiting up to `wait` for another
  // writer to finish; nothing with `problem` set ("<folder>: the deck is being
  // changed by another program; ...") when it does not in time.
  static std::optional<DeckLock> Take(const std::string& deckFolder, std::string& problem,
                                      std::chrono::milliseconds wait = kDeckLockWait);

  DeckLock(DeckLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DeckLock& operator=(DeckLock&&) = delete;
  DeckLock(const DeckLock&) = delete;
  ~DeckLock();

 private:
  explicit DeckLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace kc::decks
