// The shipped content, checked as the game reads it: every deck passes the deck
// checks against the real counter, every template and scene loads without a
// problem, the category board offers every deck with its cover, and no generated file lies in
// assets/ without something referring to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "cards/scr_DeckCover.h"
#include "cards/playable_cards.h"
#include "cards/scr_countdown.h"
#include "cards/scr_level.h"
#include "cards/scr_levelButton.h"
#include "platform/assets/assets.h"
#include "support/engine_fixture.h"

namespace kc::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = KC_ASSETS_DIR;
// The folders the content tools fill; whatever lies there must be in use.
const char* const kGeneratedFolders[] = {"cards", "pictures", "sounds", "music", "fonts"};
constexpr std::size_t kFewestCards = 10, kMostCards = 20;

// Files below `folder` of the asset folder, as asset paths ("decks/animals.json"),
// sorted; only those ending in `extension` when one is given.
std::vector<std::string> AssetFiles(const std::string& folder, const std::string& extension = "") {
  std::vector<std::string> found;
  if (!fs::is_directory(kAssets / folder)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(kAssets / folder))
    if (entry.is_regular_file() && (extension.empty() || entry.path().extension() == extension))
      found.push_back(fs::relative(entry.path(), kAssets).generic_string());
  std::sort(found.begin(), found.end());
  return found;
}

json ReadJson(const std::string& assetPath) {
  std::ifstream in(kAssets / assetPath);
  return json::parse(in);
}

// Every string anywhere in `value` that names a file of the asset folder.
void CollectFileNames(const json& value, std::set<std::string>& names) {
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    if (!text.empty() && text.find("..") == std::string::npos && fs::is_regular_file(kAssets / text))
      names.insert(text);
  } else if (value.is_structured()) {
    for (const auto& item : value) CollectFileNames(item, names);
  }
}

// "fonts/Andika-Bold.ttf" and "fonts/Andika-OFL.txt" are both of the family "Andika".
std::string FontFamily(const std::string& file) {
  const std::string name = fs::path(file).filename().string();
  return name.substr(0, name.find('-'));
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += "\n  " + line;
  return text;
}

class ContentCheckTest : public test::EngineTest {
 protected:
  ContentCheckTest() : EngineTest(KC_ASSETS_DIR) { RegisterGameComponents(engine().Registry()); }

  Assets& assets() { return engine().GetAssets(); }

  int NumberClips() {
    const SceneObject* counter = assets().LoadTemplate("templates/game/counter.json");
    const scr_countdown* countdown = counter ? counter->GetComponent<scr_countdown>() : nullptr;
    return countdown ? static_cast<int>(countdown->countdownClips.size()) : 0;
  }
};

TEST_F(ContentCheckTest, EveryDeckPassesTheDeckChecksAgainstTheRealCounter) {
  const int numberClips = NumberClips();
  ASSERT_EQ(numberClips, 10) << "the counter speaks one to ten";
  const auto deckFiles = AssetFiles("decks", ".json");
  ASSERT_FALSE(deckFiles.empty());
  for (const auto& file : deckFiles) {
    SCOPED_TRACE(file);
    const std::string name = fs::path(file).stem().string();
    const scr_level* deck = assets().LoadResource<scr_level>(name);
    ASSERT_NE(deck, nullptr) << "no scr_level in " << file;
    std::vector<std::string> problems;
    for (const DeckProblem& p : CheckDeck(*deck, file, numberClips)) problems.push_back(p.text);
    EXPECT_TRUE(problems.empty()) << Lines(problems);
    EXPECT_GE(deck->entries.size(), kFewestCards);
    EXPECT_LE(deck->entries.size(), kMostCards);
  }
  // Pictures, clips and count layouts the decks name that are missing or bad.
  EXPECT_TRUE(assets().Problems().empty()) << Lines(assets().Problems());
}

TEST_F(ContentCheckTest, EveryTemplateAndBothScenesLoadWithoutAProblem) {
  const auto templates = AssetFiles("templates", ".json");
  ASSERT_FALSE(templates.empty());
  for (const auto& file : templates) {
#ifndef KC_HAVE_CORNER
    // The grown-ups' corner is made of components this build does not have.
    if (file.rfind("templates/corner/", 0) == 0) continue;
#endif
    EXPECT_NE(assets().LoadTemplate(file), nullptr) << file;
  }
  for (const char* scene : {"splash", "main"}) EXPECT_TRUE(assets().LoadScene(scene)) << scene;
  EXPECT_TRUE(assets().Problems().empty()) << Lines(assets().Problems());
}

TEST_F(ContentCheckTest, TheCategoryBoardHasOneCoveredTileForEachDeck) {
  const SceneObject* board = assets().LoadTemplate("templates/category/board.json");
  ASSERT_NE(board, nullptr);
  const SceneObject& made = scene().Instantiate(*board, {0, 0, 0});
  std::vector<std::string> tiles;
  for (const SceneObject* tile : made.Children()) {
    tiles.push_back("decks/" + tile->Name() + ".json");
    const auto* button = tile->GetComponent<scr_levelButton>();
    ASSERT_NE(button, nullptr) << tile->Name();
    EXPECT_TRUE(button->clip) << tile->Name() << ": no spoken category name";
    ASSERT_TRUE(button->level) << tile->Name();
    EXPECT_NE(button->level->GetObject().GetComponent<scr_DeckCover>(), nullptr) << tile->Name() << ": no cover";
  }
  std::sort(tiles.begin(), tiles.end());
  EXPECT_EQ(tiles, AssetFiles("decks", ".json"));
  EXPECT_TRUE(assets().Problems().empty()) << Lines(assets().Problems());
}

TEST(ContentCheck, EveryGeneratedFileIsReferredToByADeckTemplateOrScene) {
  std::set<std::string> referenced;
  for (const auto& file : AssetFiles("", ".json")) CollectFileNames(ReadJson(file), referenced);
  ASSERT_FALSE(referenced.empty());

  // A font family ships whole with its licence text once any face of it is used.
  std::set<std::string> fontFamilies;
  for (const auto& file : referenced)
    if (file.rfind("fonts/", 0) == 0) fontFamilies.insert(FontFamily(file));

  std::vector<std::string> unused;
  for (const char* folder : kGeneratedFolders)
    for (const auto& file : AssetFiles(folder)) {
      const bool shippedFont = file.rfind("fonts/", 0) == 0 && fontFamilies.count(FontFamily(file));
      if (!shippedFont && !referenced.count(file)) unused.push_back(file);
    }
  EXPECT_TRUE(unused.empty()) << "nothing refers to:" << Lines(unused);
}

}  // namespace
}  // namespace kc::app
