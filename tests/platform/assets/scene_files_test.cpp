// Finding the pictures and sounds of a scene from its file and the template files
// it names, without making its objects.
#include "platform/assets/scene_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/assets/asset_path.h"
#include "platform/assets/assets.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

void Write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class SceneFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Write(folder.Path() / "scenes/next.json", R"({"objects": [
      {"name": "A", "components": [
        {"type": "SpriteView", "sprite": "pictures/a.png"},
        {"type": "AudioPlayer", "clip": "sounds/x.ogg"},
        {"type": "Holder", "prefab": "templates/t.json", "link": "#A/B", "count": 3, "on": true}]},
      {"name": "B", "components": [
        {"type": "SpriteView", "sprite": {"image": "Pictures/Upper.PNG", "pixelsPerUnit": 50}},
        {"type": "Holder", "prefab": "templates/missing.json", "other": "pictures/a.png", "deck": "decks/d.json"}]}]})");
    // A resource (a deck): its sounds load with the scene, its pictures and its
    // cards' show only once it is opened.
    Write(folder.Path() / "decks/d.json", R"({"name": "D", "components": [
        {"type": "scr_DeckCover", "picture": "pictures/cover.png", "clip": "sounds/title.ogg"},
        {"type": "Deck", "cards": ["cards/one.json"]}]})");
    Write(folder.Path() / "cards/one.json", R"({"name": "One", "components": [
        {"type": "Card", "picture": "pictures/one.png", "voice": "sounds/one.wav"}]})");
    // Refers to itself and to the scene's own picture: each file is listed once.
    Write(folder.Path() / "templates/t.json", R"({"name": "T", "components": [
        {"type": "AudioPlayer", "clip": "sounds/y.wav"},
        {"type": "Holder", "prefab": "templates/t.json", "list": ["pictures/c.png", "pictures/a.png"]}]})");
  }

  EngineConfig Config() const {
    EngineConfig config;
    config.assetsDir = folder.Path().string();
    config.dataDir = data.Path().string();
    config.echoLog = false;
    return config;
  }

  test::TempDir folder;
  test::TempDir data;
};

TEST_F(SceneFilesTest, SoundsOfEverythingReachedEachOnceButNoPicturesOfDecksOrTheirCards) {
  Engine engine(Config());

  const SceneFiles files = FilesOfScene(engine.GetAssets(), "next");

  EXPECT_EQ(Sorted(files.pictures), (std::vector<std::string>{"Pictures/Upper.PNG", "pictures/a.png", "pictures/c.png"}));
  EXPECT_EQ(Sorted(files.sounds),
            (std::vector<std::string>{"sounds/one.wav", "sounds/title.ogg", "sounds/x.ogg", "sounds/y.wav"}));
  EXPECT_TRUE(engine.GetAssets().Problems().empty()) << "a missing template is left to the scene's load to report";
}

TEST_F(SceneFilesTest, TheResourceFolderTemplatesNoSceneNamesGiveTheirSoundsApartAndNoPictures) {
  // Found by plain name only (as the category board finds every deck); one sound
  // it shares with the scene's deck, one damaged deck file that is skipped.
  Write(folder.Path() / "decks/e.json", R"({"name": "E", "components": [
      {"type": "scr_DeckCover", "picture": "pictures/e.png", "clip": "sounds/title.ogg"},
      {"type": "Deck", "cards": [{"picture": "pictures/e1.png", "voice": "sounds/e1.ogg"}]}]})");
  Write(folder.Path() / "decks/broken.json", R"({"name": )");
  Engine engine(Config());

  const SceneFiles files = FilesOfScene(engine.GetAssets(), "next");

  EXPECT_EQ(files.resourceSounds, std::vector<std::string>{"sounds/e1.ogg"})
      << "d's sounds and the shared title are already among the scene's";
  EXPECT_EQ(Sorted(files.sounds),
            (std::vector<std::string>{"sounds/one.wav", "sounds/title.ogg", "sounds/x.ogg", "sounds/y.wav"}));
  EXPECT_EQ(std::count(files.pictures.begin(), files.pictures.end(), "pictures/e1.png"), 0);
  EXPECT_EQ(std::count(files.pictures.begin(), files.pictures.end(), "pictures/e.png"), 0);
  EXPECT_TRUE(engine.GetAssets().Problems().empty()) << "the damaged deck is left for its load to report";
}

TEST_F(SceneFilesTest, TheOwnDecksGiveTheirSoundsApartInsideTheirFoldersAndNoPictures) {
  // A parent's deck in the data folder: its paths lie inside its own folder; one
  // that would leave it is left for the deck's load to report.
  Write(data.Path() / "decks/grandma/deck.json", R"({"name": "Grandma", "components": [
      {"type": "scr_DeckCover", "picture": "pictures/cover.png", "clip": "sounds/title.ogg"},
      {"type": "Deck", "cards": [{"picture": "pictures/nan.png", "voice": "sounds/nan.ogg"},
                                 {"voice": "../../escape.ogg"}]}]})");
  Engine engine(Config());

  const SceneFiles files = FilesOfScene(engine.GetAssets(), "next");

  EXPECT_EQ(files.resourceSounds, (std::vector<std::string>{OwnDeckPath("grandma", "sounds/title.ogg"),
                                                             OwnDeckPath("grandma", "sounds/nan.ogg")}))
      << "its title is its own, not the scene deck's sounds/title.ogg; the escaping path is not listed";
  EXPECT_EQ(std::count_if(files.pictures.begin(), files.pictures.end(),
                          [](const std::string& p) { return p.find("grandma") != std::string::npos; }),
            0);
}

// Values nested 200,000 deep, in a built-in template and in an own deck: the
// walk stops at a depth no content file has instead of overflowing the stack, and
// what lies above that depth is still found.
TEST_F(SceneFilesTest, ValuesNestedThousandsDeepAreWalkedOnlySoDeep) {
  const auto nested = [](int levels, const std::string& inside) {
    return std::string(static_cast<std::size_t>(levels), '[') + inside + std::string(static_cast<std::size_t>(levels), ']');
  };
  Write(folder.Path() / "decks/deep.json", R"({"name": "Deep", "components": [
      {"type": "scr_DeckCover", "clip": "sounds/deep.ogg", "list": )" + nested(200000, R"("sounds/bottom.ogg")") + "}]}");
  Write(data.Path() / "decks/mine/deck.json", R"({"name": "mine", "components": [
      {"type": "scr_DeckCover", "clip": "sounds/mine.ogg", "list": )" + nested(200000, R"("sounds/bottom.ogg")") + "}]}");
  Engine engine(Config());

  const SceneFiles files = FilesOfScene(engine.GetAssets(), "next");

  EXPECT_NE(std::find(files.resourceSounds.begin(), files.resourceSounds.end(), "sounds/deep.ogg"),
            files.resourceSounds.end());
  EXPECT_NE(std::find(files.resourceSounds.begin(), files.resourceSounds.end(), OwnDeckPath("mine", "sounds/mine.ogg")),
            files.resourceSounds.end());
  EXPECT_EQ(std::find(files.resourceSounds.begin(), files.resourceSounds.end(), "sounds/bottom.ogg"),
            files.resourceSounds.end());
}

}  // namespace
}  // namespace kc
