// Loading what a scene shows before it is shown, at the end of frames: sounds into
// the asset cache and pictures into the renderer, with faults left for the scene's
// own load to report as before.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <utility>

#include "platform/assets/asset_arrivals.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio_player.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

namespace fs = std::filesystem;

// Notes what it is asked to prepare, and in which frame.
class PreparingRenderer : public FrameRenderer {
 public:
  void Render(Engine&) override {}
  // Keeps every request in the order it comes, repeats included, so a test can see both the order
  // and a picture asked for twice.
  void Prepare(Engine& engine, const std::string& picture) override {
    prepared.emplace_back(engine.GetTime().frameCount, picture);
  }
  std::vector<std::pair<long, std::string>> prepared;
};

// An asset folder of its own, so a test can take a file away after it was prepared.
struct OwnAssets {
  // The folders are made first because copy_file does not create missing parent folders. The
  // engine gets this path in its constructor, so every file has to be in place by then.
  OwnAssets() {
    const fs::path loader = KC_TEST_FIXTURES "/assets/loader";
    fs::create_directories(folder.Path() / "pictures");
    fs::create_directories(folder.Path() / "sounds");
    fs::create_directories(folder.Path() / "scenes");
    fs::create_directories(folder.Path() / "decks");
    fs::copy_file(loader / "pictures/dot_4x2.png", folder.Path() / "pictures/a.png");
    fs::copy_file(loader / "pictures/dot_4x2.png", folder.Path() / "pictures/b.png");
    fs::copy_file(loader / "sounds/beep_quarter_second.wav", folder.Path() / "sounds/beep.wav");
    // A second copy of the same sound under its own name, so a test can delete the deck's sound
    // without touching the scene's.
    fs::copy_file(loader / "sounds/beep_quarter_second.wav", folder.Path() / "sounds/deck.wav");
    // Named by no scene: code finds it by name.
    std::ofstream(folder.Path() / "decks/deck.json") << R"({"name": "deck", "components": [
      {"type": "AudioPlayer", "clip": "sounds/deck.wav"}, {"type": "SpriteView", "sprite": "pictures/a.png"}]})";
    // The scene names sounds/missing.wav, which is never created. It is the one fault here, and it
    // sits beside a picture that does exist, so a fault must not stop the rest from being
    // prepared.
    std::ofstream(folder.Path() / "scenes/next.json") << R"({"objects": [
      {"name": "Seen", "components": [{"type": "SpriteView", "sprite": "pictures/a.png"}]},
      {"name": "Heard", "components": [{"type": "AudioPlayer", "clip": "sounds/beep.wav"}]},
      {"name": "Lost", "components": [{"type": "AudioPlayer", "clip": "sounds/missing.wav"},
                                       {"type": "SpriteView", "sprite": "pictures/b.png"}]}]})";
  }
  test::TempDir folder;
};

// The base order matters: OwnAssets is built first, so the folder is filled when EngineTest
// receives its path, and it is destroyed last, after the engine that reads from it.
class PrepareSceneTest : public OwnAssets, public test::EngineTest {
 protected:
  PrepareSceneTest() : EngineTest(folder.Path().string()) { engine().SetRenderer(&renderer); }
  // The renderer is a member and is destroyed before the EngineTest base, so the engine must let
  // go of it here or it would hold a dangling pointer.
  ~PrepareSceneTest() override { engine().SetRenderer(nullptr); }

  std::size_t ErrorsNaming(const std::string& text) const {
    std::size_t n = 0;
    for (const auto& line : logs) n += line.level == LogLevel::Error && line.text.find(text) != std::string::npos;
    return n;
  }

  PreparingRenderer renderer;
};

TEST_F(PrepareSceneTest, ThePicturesGoToTheRendererAtTheEndOfFramesAndFaultsAreQuiet) {
  engine().PrepareScene("next");
  EXPECT_TRUE(renderer.prepared.empty()) << "nothing before a frame";
  Step(6);

  ASSERT_EQ(renderer.prepared.size(), 2u);
  // A frame of 1 or more shows the request came from a stepped frame and not from the PrepareScene
  // call, which ran at frame 0.
  EXPECT_GE(renderer.prepared[0].first, 1);
  EXPECT_EQ((std::set<std::string>{renderer.prepared[0].second, renderer.prepared[1].second}),
            (std::set<std::string>{"pictures/a.png", "pictures/b.png"}));
  EXPECT_TRUE(logs.empty()) << "preparing reports nothing, not even the missing sound";
}

TEST_F(PrepareSceneTest, APreparedSoundIsNotReadAgainAndFaultsAreReportedByTheLoadOnce) {
  engine().PrepareScene("next");
  Step(6);
  // With the file gone, the load below can get this sound only from what was prepared. A second
  // read would fail and log an error naming beep.wav.
  fs::remove(folder.Path() / "sounds/beep.wav");

  engine().LoadScene("next");
  Step();

  const SceneObject* heard = scene().Find("Heard");
  ASSERT_NE(heard, nullptr);
  const AudioPlayer* player = heard->GetComponent<AudioPlayer>();
  ASSERT_TRUE(player && player->Clip());
  EXPECT_NEAR(player->Clip()->Length(), 0.25f, 1e-3f);
  EXPECT_EQ(ErrorsNaming("beep.wav"), 0u);
  // Exactly one: preparing stayed quiet about the missing file, and it did not use up the report
  // that the load owes.
  EXPECT_EQ(ErrorsNaming("sounds/missing.wav"), 1u);
}

TEST_F(PrepareSceneTest, TheSoundsOfTheResourceFolderArePreparedTooSoALaterLoadReadsNone) {
  engine().PrepareScene("next");
  Step(6);
  fs::remove(folder.Path() / "sounds/deck.wav");

  // No scene names this object, so its sound can be ready only if preparing also went through the
  // resource folder.
  const SceneObject* deck = engine().GetAssets().FindResource("deck");
  ASSERT_NE(deck, nullptr);
  const AudioPlayer* player = deck->GetComponent<AudioPlayer>();
  ASSERT_TRUE(player && player->Clip()) << "the deck's sound was not prepared";
  EXPECT_NEAR(player->Clip()->Length(), 0.25f, 1e-3f);
  EXPECT_TRUE(logs.empty());
}

TEST_F(PrepareSceneTest, PicturesAboutToBeShownGoAheadOfWhatIsLeftInTheOrderGiven) {
  // The scene leaves a and b waiting. The next call puts b and card ahead of them, and the last
  // puts first ahead of those, which gives first, b, card and then a and b in either order: five
  // requests, with b twice.
  engine().PrepareScene("next");
  engine().PreparePictures({"pictures/b.png", "pictures/card.png"});
  engine().PreparePictures({"pictures/first.png"});
  Step(8);

  std::vector<std::string> order;
  for (const auto& [frame, picture] : renderer.prepared) order.push_back(picture);
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ((std::vector<std::string>(order.begin(), order.begin() + 3)),
            (std::vector<std::string>{"pictures/first.png", "pictures/b.png", "pictures/card.png"}));
  EXPECT_EQ((std::set<std::string>(order.begin() + 3, order.end())),
            (std::set<std::string>{"pictures/a.png", "pictures/b.png"}))
      << "the scene's own pictures follow; the renderer skips one it has";
  EXPECT_TRUE(logs.empty()) << "a picture that is not there is left for its draw to report";
}

TEST_F(PrepareSceneTest, ANewSceneToPrepareReplacesWhatWasLeft) {
  engine().PreparePictures({"pictures/left.png"});
  engine().PrepareScene("next");
  // The earlier list was replaced before any frame ran, so left.png is never asked for. Eight
  // frames then finish the scene's two pictures.
  Step(8);
  engine().PrepareScene("nowhere");  // no file: the earlier list is done and stays so
  Step(3);

  // A multiset keeps repeats, so it would show if the second PrepareScene call made a or b be
  // prepared again.
  std::multiset<std::string> prepared;
  for (const auto& [frame, picture] : renderer.prepared) prepared.insert(picture);
  EXPECT_EQ(prepared, (std::multiset<std::string>{"pictures/a.png", "pictures/b.png"}));
}

// Whether the scene's file is "coming" is the test's say; it is put in place when
// it "arrives".
struct SceneFileArrivals : AssetArrivals {
  explicit SceneFileArrivals(const bool& c) : coming(c) {}
  bool Coming(const std::string& path) const override { return coming && path == "scenes/next.json"; }
  void Hurry(const std::string&) override {}
  const bool& coming;
};

TEST_F(PrepareSceneTest, ASceneWhoseFileIsOnItsWayIsPreparedOnceItHasCome) {
  const fs::path file = folder.Path() / "scenes/next.json";
  fs::rename(file, folder.Path() / "next.json");
  bool coming = true;
  engine().GetAssets().SetArrivals(std::make_unique<SceneFileArrivals>(coming));
  engine().PrepareScene("next");
  Step(4);
  EXPECT_TRUE(renderer.prepared.empty()) << "nothing can be listed before the file is there";

  fs::rename(folder.Path() / "next.json", file);
  coming = false;
  Step(6);
  std::set<std::string> prepared;
  for (const auto& [frame, picture] : renderer.prepared) prepared.insert(picture);
  EXPECT_EQ(prepared, (std::set<std::string>{"pictures/a.png", "pictures/b.png"}));
  EXPECT_TRUE(logs.empty());
}

TEST_F(PrepareSceneTest, WithPreparingOutOfTheStepsTheHostsCallsDoTheWorkAndSayWhenItIsDone) {
  engine().SetPreparingInSteps(false);
  engine().PrepareScene("next");
  Step(6);
  EXPECT_TRUE(renderer.prepared.empty()) << "no step prepares";

  EXPECT_TRUE(engine().PrepareFilesFor(std::chrono::milliseconds(4))) << "the list is made, its files are left";
  EXPECT_TRUE(renderer.prepared.empty());
  int calls = 0;
  while (engine().PrepareFilesFor(std::chrono::microseconds(0))) ++calls;
  EXPECT_GE(calls, 2) << "a budget spent at once still prepares one file a call";
  std::set<std::string> prepared;
  for (const auto& [frame, picture] : renderer.prepared) prepared.insert(picture);
  EXPECT_EQ(prepared, (std::set<std::string>{"pictures/a.png", "pictures/b.png"}));
  EXPECT_FALSE(engine().PrepareFilesFor(std::chrono::milliseconds(4))) << "nothing is left";
  EXPECT_TRUE(logs.empty());
}

TEST_F(PrepareSceneTest, ASceneWithoutAFileIsLeftForTheSwitchToReport) {
  engine().PrepareScene("nowhere");
  Step(3);
  EXPECT_TRUE(renderer.prepared.empty());
  EXPECT_TRUE(logs.empty());
}

}  // namespace
}  // namespace kc
