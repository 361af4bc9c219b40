#include "own_decks/work_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "own_decks/deck_lock.h"

namespace kc::decks {

namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A folder made without a lock yet (the moment between making it and locking
// it), or by an older tool, is left alone until it is clearly abandoned.
constexpr auto kUnlockedGrace = std::chrono::minutes(2);

bool Abandoned(const fs::path& folder) {
  const std::string lock = (folder / kDeckLockFileName).string();
  const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    std::error_code ec;
    const auto written = fs::last_write_time(folder, ec);
    return !ec && fs::file_time_type::clock::now() - written > kUnlockedGrace;
  }
  // Taken at once: nobody holds it, so its maker is gone. Closing lets it go again.
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

}  // namespace

std::optional<WorkFolder> WorkFolder::Make(const std::string& decksFolder, const std::string& name,
                                           std::string& problem) {
  std::error_code ec;
  fs::create_directories(decksFolder, ec);
  std::string path = (fs::path(decksFolder) / ("." + name + "-XXXXXX")).string();
  if (!::mkdtemp(path.data())) {
    problem = decksFolder + ": a deck cannot be made there: " + std::error_code(errno, std::generic_category()).message();
    return std::nullopt;
  }
  const std::string made = path;
  // mkdtemp makes the folder its owner's only; a deck's folder is not secret.
  fs::permissions(made, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec, ec);
  path += ".partial";
  fs::rename(made, path, ec);
  const std::string lock = (fs::path(path) / kDeckLockFileName).string();
  const int fd = ec ? -1 : ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
    problem = path + ": cannot be made: " + (ec ? ec.message() : std::error_code(errno, std::generic_category()).message());
    if (fd >= 0) ::close(fd);
    fs::remove_all(ec ? made : path, ec);
    return std::nullopt;
  }
  return WorkFolder(path, fd);
}

WorkFolder::WorkFolder(WorkFolder&& other) noexcept
    : path_(std::move(other.path_)), lockFd_(other.lockFd_), moved_(other.moved_) {
  other.lockFd_ = -1;
  other.moved_ = true;
}

WorkFolder::~WorkFolder() {
  std::error_code ec;
  if (!moved_) fs::remove_all(path_, ec);
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool WorkFolder::MoveTo(const std::string& target, std::string& problem) {
  std::error_code ec;
  // rename() would replace an empty folder; a deck of that name may have been made meanwhile.
  if (fs::exists(fs::symlink_status(target, ec))) {
    problem = target + ": a deck of this name was made meanwhile; nothing was changed";
    return false;
  }
  fs::rename(path_, target, ec);
  if (ec) {
    problem = target + ": cannot be made: " + ec.message();
    return false;
  }
  // The rename itself is made durable, as the files in the folder already are.
  if (const int dir = ::open(fs::path(target).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  moved_ = true;
  return true;
}

std::vector<std::string> ClearStaleWork(const std::string& decksFolder) {
  std::vector<std::string> removed;
  std::error_code ec;
  for (fs::directory_iterator it(decksFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() != '.' || it->is_symlink(ec) || !it->is_directory(ec)) continue;
    // ".new" folders are what the corner made new decks in before work folders.
    const bool stale = ((EndsWith(name, ".partial") || EndsWith(name, ".new")) && Abandoned(it->path())) ||
                       EndsWith(name, ".deleted");
    std::error_code removing;
    if (stale && fs::remove_all(it->path(), removing) > 0 && !removing) removed.push_back(it->path().string());
  }
  return removed;
}

}  // namespace kc::decks
