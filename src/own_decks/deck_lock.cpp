#include "own_decks/deck_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>

namespace kc::decks {

std::optional<DeckLock> DeckLock::Take(const std::string& deckFolder, std::string& problem,
                                       std::chrono::milliseconds wait) {
  const std::string path = (std::filesystem::path(deckFolder) / kDeckLockFileName).string();
  // O_NOFOLLOW: a link put in its place is no lock, and nothing is created through it.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    problem = path + ": the deck cannot be locked for the change: " +
              std::error_code(errno, std::generic_category()).message();
    return std::nullopt;
  }
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return DeckLock(fd);
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= until) break;
    // flock has no timeout of its own; a writer's save takes about a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::close(fd);
  problem = deckFolder + ": the deck is being changed by another program; try again when it is done";
  return std::nullopt;
}

DeckLock::~DeckLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

}  // namespace kc::decks
