#include "own_decks/pack_import.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "own_decks/deck_file.h"
#include "own_decks/deck_folder.h"
#include "own_decks/deck_pack.h"
#include "own_decks/work_folder.h"

namespace kc::decks {

namespace {

namespace fs = std::filesystem;

bool Taken(const std::string& dataDir, const std::string& name) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(DeckFolder(dataDir, name), ec));
}

// The deck's own name where it is free, else the first free one made from it.
std::string FirstFreeName(const PackImportRequest& request, const std::string& own) {
  const auto free = [&](const std::string& name) {
    return NameProblem(name, request.assetsDir).empty() && !Taken(request.dataDir, name);
  };
  if (free(own)) return own;
  std::string base = NameFrom(own);
  if (base.empty()) base = "deck";
  for (int n = 2;; ++n)
    if (const std::string name = base + "-" + std::to_string(n); free(name)) return name;
}

}  // namespace

PackImport ImportPack(const PackImportRequest& request) {
  PackImport result;
  const std::string& pack = request.packFile;
  const auto refuse = [&](const std::string& problem) {
    result.problems.push_back(problem);
    return result;
  };
  std::string error;
  // Unpacked into a work folder of its own, which goes again on every way out.
  std::optional<WorkFolder> work = WorkFolder::Make(DecksFolder(request.dataDir), "pack", error);
  if (!work) return refuse(error);
  const std::string deckFile = (fs::path(work->Path()) / kDeckFileName).string();
  const UnpackResult unpacked = UnpackDeck(pack, work->Path());
  if (!unpacked.ok) {
    result.problems = unpacked.problems;
    result.problems.back() += "; no deck was added";
    return result;
  }
  nlohmann::json deck;
  if (!ReadDeckFile(deckFile, deck, error)) {
    // The line names the unpacked file; the parent knows the pack.
    const std::string inside = error.substr(std::min(error.size(), work->Path().size() + 1));
    return refuse(pack + ": " + inside + "; no deck was added");
  }
  const nlohmann::json stored = deck.value("name", nlohmann::json());
  const std::string own = !request.name.empty() ? request.name : stored.is_string() ? stored.get<std::string>() : "";
  std::string name = own;
  if (request.firstFreeName) {
    name = FirstFreeName(request, own);
  } else if (std::string problem = NameProblem(own, request.assetsDir); !problem.empty()) {
    return refuse(pack + ": " + problem);
  } else if (Taken(request.dataDir, own)) {
    return refuse(DeckFolder(request.dataDir, own) + ": a deck called \"" + own +
                  "\" exists already; choose another name for the new one with --name");
  }
  // The game finds a deck by its folder and stores the root's name when it is picked.
  deck["name"] = name;
  const std::string target = DeckFolder(request.dataDir, name);
  if (!WriteDeckFile(deckFile, deck, error) || !work->MoveTo(target, error)) return refuse(error);

  // Checked in place, with the deck's lock still held, so the game reads no deck
  // that is then taken away.
  result.report = CheckDeckFolder(request.assetsDir, DecksFolder(request.dataDir), name);
  if (!result.report.usable) {
    // Out of sight in one step; a kill meanwhile leaves a hidden folder the next run clears.
    const fs::path going = fs::path(DecksFolder(request.dataDir)) / ("." + name + ".deleted");
    std::error_code ec;
    fs::remove_all(going, ec);
    fs::rename(target, going, ec);
    fs::remove_all(ec ? fs::path(target) : going, ec);
    result.problems = result.report.problems;
    return refuse(pack + ": the game cannot play this deck; no deck was added");
  }
  result.ok = true;
  result.name = name;
  return result;
}

}  // namespace kc::decks
