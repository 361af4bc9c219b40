// Files on their way (the web build fetches them after the start): a template
// naming them loads without them and quietly, is read again once they are all
// there, and a scene switch waits for the scene's file.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/asset_arrivals.h"
#include "platform/assets/assets.h"
#include "platform/core/component_type.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

// Holds three asset fields for the farm template: the fixture lists the files of picture and sound
// as coming, while cover's is there from the start, so one load shows both outcomes.
class ArrivingMedia : public Component {
  KC_COMPONENT(ArrivingMedia)
 public:
  static void Describe(TypeBuilder<ArrivingMedia>& t) {
    t.Field("cover", &ArrivingMedia::cover);
    t.Field("picture", &ArrivingMedia::picture);
    t.Field("sound", &ArrivingMedia::sound);
  }
  SpritePtr cover;
  SpritePtr picture;
  ClipPtr sound;
};
KC_DEFINE_COMPONENT(ArrivingMedia)

// The files named are on disk all along; what is "coming" is this list's say.
struct ListedArrivals : AssetArrivals {
  // Pointers, because SetArrivals takes the object over: the test keeps the lists themselves and
  // can still empty coming or read hurried later.
  std::set<std::string>* coming;
  std::vector<std::string>* hurried;
  bool Coming(const std::string& path) const override { return coming->count(path) != 0; }
  void Hurry(const std::string& path) override { hurried->push_back(path); }
};

class AssetArrivalsTest : public ::testing::Test {
 protected:
  AssetArrivalsTest() {
    EngineConfig config;
    config.assetsDir = KC_TEST_FIXTURES "/assets";
    config.dataDir = data.Path().string();
    config.resourceFolder = "decks/arrivals";
    config.echoLog = false;
    engine = std::make_unique<Engine>(config);
    // The type must be registered before a template naming it is loaded, and the arrivals set
    // before the first load, or the files on disk would simply load.
    engine->Registry().Register<ArrivingMedia>();
    auto arrivals = std::make_unique<ListedArrivals>();
    arrivals->coming = &coming;
    arrivals->hurried = &hurried;
    assets().SetArrivals(std::move(arrivals));
  }
  Assets& assets() { return engine->GetAssets(); }

  // Declared before the engine, so the folder is destroyed after the engine that has it as data
  // folder.
  test::TempDir data;
  std::unique_ptr<Engine> engine;
  std::set<std::string> coming{"cards/fixture_cow.png", "cards/fixture_cow.wav"};
  std::vector<std::string> hurried;
};

// ResourceComing only asks, while ResourceReady means somebody waits: it hurries the files still
// on their way, here the picture and then the sound, each once.
TEST_F(AssetArrivalsTest, TemplateLoadsQuietlyWithoutFilesOnTheirWayAndHurriesThemWhenAskedFor) {
  auto* media = assets().LoadResource<ArrivingMedia>("farm");
  ASSERT_NE(media, nullptr);
  EXPECT_NE(media->cover, nullptr) << "a file that is there loads as ever";
  EXPECT_EQ(media->picture, nullptr);
  EXPECT_EQ(media->sound, nullptr);
  EXPECT_TRUE(assets().Problems().empty());
  EXPECT_TRUE(hurried.empty()) << "nothing is hurried before anybody waits";

  EXPECT_TRUE(assets().ResourceComing("farm"));
  EXPECT_TRUE(hurried.empty()) << "asking whether files are coming hurries none";
  EXPECT_FALSE(assets().ResourceReady("farm"));
  EXPECT_EQ(hurried, (std::vector<std::string>{"cards/fixture_cow.png", "cards/fixture_cow.wav"}));
  coming.clear();
  EXPECT_FALSE(assets().ResourceComing("farm"));
}

// A template read without some of its files is read again only when the last of them has arrived.
// With one of two there, the next load still gives the old object; with both, it gives a new one,
// which later loads keep.
TEST_F(AssetArrivalsTest, TemplateIsReadAgainOnlyOnceAllItsFilesAreThere) {
  auto* before = assets().LoadResource<ArrivingMedia>("farm");
  ASSERT_NE(before, nullptr);

  coming.erase("cards/fixture_cow.png");
  EXPECT_FALSE(assets().ResourceReady("farm"));
  EXPECT_EQ(assets().LoadResource<ArrivingMedia>("farm"), before) << "half a deck is not read again";

  coming.clear();
  EXPECT_TRUE(assets().ResourceReady("farm"));
  auto* after = assets().LoadResource<ArrivingMedia>("farm");
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  ASSERT_NE(after->picture, nullptr);
  EXPECT_EQ(after->picture->path, "cards/fixture_cow.png");
  EXPECT_NE(after->sound, nullptr);
  EXPECT_EQ(assets().LoadResource<ArrivingMedia>("farm"), after) << "a complete template is kept";
  EXPECT_TRUE(assets().Problems().empty());
}

// Only files on their way make a deck unready, so one never loaded and one that does not exist
// both count as ready; waiting for the missing one would never end.
TEST_F(AssetArrivalsTest, ReadinessOfDecksWithNothingOnTheWay) {
  coming.clear();
  EXPECT_TRUE(assets().ResourceReady("farm")) << "not read yet, nothing coming";
  EXPECT_TRUE(assets().ResourceReady("no_such_deck")) << "a missing deck is reported where it is loaded";
  EXPECT_TRUE(hurried.empty());
}

class SceneArrivalTest : public test::EngineTest {};

TEST_F(SceneArrivalTest, SceneSwitchWaitsForTheScenesFile) {
  std::set<std::string> coming{"scenes/core_next.json"};
  std::vector<std::string> hurried;
  auto arrivals = std::make_unique<ListedArrivals>();
  arrivals->coming = &coming;
  arrivals->hurried = &hurried;
  engine().GetAssets().SetArrivals(std::move(arrivals));

  engine().LoadScene("core_next");
  // Steps go by with the switch still pending: no scene event is sent, but the scene's file is
  // hurried.
  Step(3);
  EXPECT_TRUE(EventsNamed("scene").empty());
  EXPECT_EQ(scene().Find("A"), nullptr);
  EXPECT_FALSE(hurried.empty());
  EXPECT_EQ(hurried.front(), "scenes/core_next.json");
  EXPECT_FALSE(Logged(LogLevel::Error, "core_next")) << "a scene on its way is no missing scene";

  coming.clear();
  // The switch was kept, so one step after the file arrives does it, with no second LoadScene.
  Step();
  ASSERT_EQ(EventsNamed("scene").size(), 1u);
  EXPECT_NE(scene().Find("A"), nullptr);
}

}  // namespace
}  // namespace kc
