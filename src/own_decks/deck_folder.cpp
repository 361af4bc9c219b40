/*
 * Maps deck names to folders and decides which names are allowed. NameFrom makes a candidate from
 * free text, NameProblem judges it, and DeckFolder joins it to the data folder without a check, so
 * a name from outside has to pass NameProblem first.
 */
#include "own_decks/deck_folder.h"

#include <algorithm>
#include <filesystem>

namespace kc::decks {

namespace fs = std::filesystem;

std::string DecksFolder(const std::string& dataDir) { return (fs::path(dataDir) / "decks").string(); }

std::string DeckFolder(const std::string& dataDir, const std::string& name) {
  return (fs::path(DecksFolder(dataDir)) / name).string();
}

std::string NameProblem(const std::string& name, const std::string& assetsDir) {
  if (name.empty()) return "the deck needs a name; give one with --name";
  if (name.size() > 64) return "the name \"" + name + "\" is longer than 64 characters";
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
  // A dot or a slash fails `plain`, so an accepted name can neither be hidden nor lead out of the
  // decks folder.
  if (!plain || name.front() == '-' || name.front() == '_')
    return "the name \"" + name + "\" may hold only lower-case letters, digits, '-' and '_' (for example our-dog)";
  std::error_code ec;
  if (fs::exists(fs::path(assetsDir) / "decks" / (name + ".json"), ec))
    return "a built-in deck is called \"" + name + "\"; choose another name with --name";
  return "";
}

std::string NameFrom(const std::string& text) {
  std::string name;
  for (unsigned char c : text) {
    // Bytes from 0x80 up count as separators, and a run of separators gives one dash: "Zoë's"
    // becomes "zo-s", and a text of signs alone becomes "".
    if (std::isalnum(c) && c < 0x80) {
      name += static_cast<char>(std::tolower(c));
    } else if (!name.empty() && name.back() != '-') {
      name += '-';
    }
  }
  while (!name.empty() && name.back() == '-') name.pop_back();
  return name.substr(0, 64);
}

std::string CardNameFromFile(const std::string& fileName) {
  std::string name = fs::path(fileName).stem().string();
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

std::vector<std::string> OwnDeckNames(const std::string& dataDir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(DecksFolder(dataDir), ec)) {
    const std::string name = entry.path().filename().string();
    // Dot names are decks still being made or deleted; a link is skipped even when it leads to a
    // folder.
    if (name.empty() || name.front() == '.' || entry.is_symlink(ec) || !entry.is_directory(ec)) continue;
    if (fs::is_regular_file(entry.path() / kDeckFileName, ec)) names.push_back(name);
  }
  // Directory order is unspecified, so sorting keeps the list stable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kc::decks
