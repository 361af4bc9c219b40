/*
 * Loads one own deck through the game's engine and reports how many of its cards can be played and
 * what is wrong. Component types are registered and the decks folder is set before the name is
 * resolved and loaded. The loader's problems come first in the report, then those of the deck
 * check, with paths rewritten as places on disk.
 */
#include "own_decks/deck_folder_check.h"

#include "app/game_registry.h"
#include "cards/playable_cards.h"
#include "cards/scr_countdown.h"
#include "cards/scr_level.h"
#include "platform/assets/asset_path.h"
#include "platform/assets/assets.h"
#include "own_decks/deck_folder.h"
#include "platform/core/engine.h"

namespace kc::decks {

namespace {

// The loader names an own deck's files "own:<name>/..."; a parent knows them by
// their place on disk.
std::string OnDisk(std::string text, const std::string& decksFolder, const std::string& name) {
  const std::string virtualPrefix = OwnDeckPath(name, "");
  const std::string diskPrefix = decksFolder + "/" + name + "/";
  // The search resumes after the inserted text, so a disk path that itself contains the prefix
  // cannot keep the loop going.
  for (std::size_t at = text.find(virtualPrefix); at != std::string::npos;
       at = text.find(virtualPrefix, at + diskPrefix.size()))
    text.replace(at, virtualPrefix.size(), diskPrefix);
  return text;
}

}  // namespace

CheckReport CheckDeckFolder(const std::string& assetsDir, const std::string& decksFolder, const std::string& name) {
  CheckReport report;
  EngineConfig config;
  config.assetsDir = assetsDir;
  config.echoLog = false;
  Engine engine(config);
  RegisterGameComponents(engine.Registry());
  Assets& assets = engine.GetAssets();
  assets.SetOwnDecksFolder(decksFolder);
  const std::string file = assets.ResourceFile(name);
  if (file.empty()) {
    report.problems.push_back(decksFolder + "/" + name + "/" + kDeckFileName + ": file not found");
    return report;
  }
  // Without this stop, the report would describe the built-in deck.
  if (!IsOwnDeckPath(file)) {
    report.problems.push_back(decksFolder + "/" + name + ": a built-in deck is called \"" + name +
                              "\" and the game shows that one; rename this deck's folder");
    return report;
  }
  scr_level* deck = assets.LoadResource<scr_level>(name);
  // Stays 0 when the counter template or its component is missing.
  int numberClips = 0;
  if (SceneObject* counter = assets.LoadTemplate("templates/game/counter.json"))
    if (const auto* countdown = counter->GetComponent<scr_countdown>())
      numberClips = static_cast<int>(countdown->countdownClips.size());
  // Read after both loads, so it covers the counter template as well.
  for (const std::string& problem : assets.Problems()) report.problems.push_back(OnDisk(problem, decksFolder, name));
  if (!deck) {
    // Added only when the loader gave no reason of its own.
    if (assets.Problems().empty())
      report.problems.push_back(OnDisk(file, decksFolder, name) + ": the root object has no scr_level component");
    return report;
  }
  report.cards = deck->EntrySize();
  for (const LevelEntry& card : deck->entries) report.playable += CardIsPlayable(card, numberClips) ? 1 : 0;
  for (const DeckProblem& problem : CheckDeck(*deck, file, numberClips))
    report.problems.push_back((problem.level == LogLevel::Warning ? "warning: " : "") +
                              OnDisk(problem.text, decksFolder, name));
  // One playable card is enough, whatever problems are listed.
  report.usable = report.playable > 0;
  return report;
}

}  // namespace kc::decks
