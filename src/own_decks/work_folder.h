#pragma once
// A deck being made (a photo folder imported, a pack unpacked, a new deck) is
// made whole in a hidden folder beside the others, ".<name>-XXXXXX.partial", and
// moved into place in one rename when it is done, so the board never meets half
// a deck. The folder goes again on every way out but a kill; the maker holds the
// lock of the folder's ".lock" (which becomes the deck's lock once moved) while
// it works, so a folder whose lock is free belongs to a program that died, and
// the next run of the tool or the corner clears it.
#include <optional>
#include <string>
#include <vector>

namespace kc::decks {

class WorkFolder {
 public:
  static std::optional<WorkFolder> Make(const std::string& decksFolder, const std::string& name,
                                        std::string& problem);

  WorkFolder(WorkFolder&& other) noexcept;
  WorkFolder& operator=(WorkFolder&&) = delete;
  WorkFolder(const WorkFolder&) = delete;
  ~WorkFolder();  // removes the folder unless it was moved

  const std::string& Path() const { return path_; }
  // Moves the folder to `target`, which must not exist; false with `problem` set.
  bool MoveTo(const std::string& target, std::string& problem);

 private:
  WorkFolder(std::string path, int lockFd) : path_(std::move(path)), lockFd_(lockFd) {}
  std::string path_;
  int lockFd_;
  bool moved_ = false;
};

// Removes what killed programs left in `decksFolder`: work folders whose lock is
// free, and decks that were half deleted. Returns the paths removed.
std::vector<std::string> ClearStaleWork(const std::string& decksFolder);

}  // namespace kc::decks
