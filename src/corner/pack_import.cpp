#include "corner/pack_import.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "own_decks/deck_folder_check.h"
#include "own_decks/deck_file.h"
#include "own_decks/deck_folder.h"
#include "own_decks/deck_pack.h"

namespace kc::corner {

namespace {

namespace fs = std::filesystem;

// The deck's own name where it is free, else the first free one made from it.
std::string FreeName(const std::string& dataDir, const std::string& assetsDir, const std::string& own) {
  std::error_code ec;
  const auto free = [&](const std::string& name) {
    return decks::NameProblem(name, assetsDir).empty() &&
           !fs::exists(fs::symlink_status(decks::DeckFolder(dataDir, name), ec));
  };
  if (free(own)) return own;
  std::string base = decks::NameFrom(own);
  if (base.empty()) base = "deck";
  for (int n = 2;; ++n)
    if (const std::string name = base + "-" + std::to_string(n); free(name)) return name;
}

}  // namespace

PackImport ImportPack(const std::string& dataDir, const std::string& assetsDir, const std::string& packFile) {
  PackImport result;
  // A hidden folder: not a deck the game or the corner lists while it is made.
  const std::string partial = decks::DeckFolder(dataDir, ".pack.partial");
  std::error_code ec;
  fs::remove_all(partial, ec);
  fs::create_directories(decks::DecksFolder(dataDir), ec);
  const decks::UnpackResult unpacked = decks::UnpackDeck(packFile, partial);
  if (!unpacked.ok) {
    result.problems = unpacked.problems;
    return result;
  }
  const auto refuse = [&](const std::string& problem) {
    fs::remove_all(partial, ec);
    result.problems.push_back(problem);
    return result;
  };
  nlohmann::json deck;
  std::string error;
  if (!decks::ReadDeckFile(partial + "/" + decks::kDeckFileName, deck, error))
    return refuse(packFile + ": holds no deck.json that is a deck; no deck was added");
  const std::string own = deck.is_object() ? deck.value("name", "") : "";
  const std::string name = FreeName(dataDir, assetsDir, own);
  // The game finds a deck by its folder and stores the root's name when it is picked.
  deck["name"] = name;
  if (!decks::WriteDeckFile(partial + "/" + decks::kDeckFileName, deck, error)) return refuse(error);
  const std::string target = decks::DeckFolder(dataDir, name);
  fs::rename(partial, target, ec);
  if (ec) return refuse(target + ": cannot be made: " + ec.message());

  const decks::CheckReport report = decks::CheckDeckFolder(assetsDir, decks::DecksFolder(dataDir), name);
  if (!report.usable) {
    fs::remove_all(target, ec);
    result.problems = report.problems;
    result.problems.push_back(packFile + ": the game cannot play this deck; no deck was added");
    return result;
  }
  result.ok = true;
  result.name = name;
  return result;
}

}  // namespace kc::corner
