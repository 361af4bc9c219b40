// The resource folder: templates found by a plain name, never by a path.
#include <string>

#include <gtest/gtest.h>

#include "platform/assets/assets.h"
#include "platform/core/component_type.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

// Looks up templates by plain name in the engine's resource folder, where a miss gives null and
// adds nothing to Problems. FindResource gives the template's root, and LoadResource goes on to
// the component of the asked type on it. DeckTitle is the component the looked-up decks carry, and
// Unrelated is one that loader_animals lacks. DeckTitle has to be registered before the first
// template is loaded.
class DeckTitle : public Component {
  KC_COMPONENT(DeckTitle)
 public:
  static void Describe(TypeBuilder<DeckTitle>& t) { t.Field("title", &DeckTitle::title); }
  std::string title;
};
KC_DEFINE_COMPONENT(DeckTitle)

class Unrelated : public Component {
  KC_COMPONENT(Unrelated)
 public:
  static void Describe(TypeBuilder<Unrelated>&) {}
};
KC_DEFINE_COMPONENT(Unrelated)

class ResourceFolderTest : public test::EngineTest {
 protected:
  ResourceFolderTest() { engine().Registry().Register<DeckTitle>(); }
  Assets& assets() { return engine().GetAssets(); }
};

TEST_F(ResourceFolderTest, FindsATemplateOfTheDecksFolderByName) {
  SceneObject* deck = assets().FindResource("loader_animals");
  ASSERT_NE(deck, nullptr);
  EXPECT_TRUE(deck->IsTemplate());
  EXPECT_EQ(deck->Name(), "Animals");
  EXPECT_EQ(assets().FindResource("loader_animals"), deck);
  // Loading by path gives the same object as finding by name, so both ways share one stored
  // template.
  EXPECT_EQ(assets().LoadTemplate("decks/loader_animals.json"), deck);

  auto* title = assets().LoadResource<DeckTitle>("loader_animals");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(&title->GetObject(), deck);
  EXPECT_EQ(title->title, "Farm animals");
  // The template exists but has no such component: that is null too, and no problem is reported.
  EXPECT_EQ(assets().LoadResource<Unrelated>("loader_animals"), nullptr);
  EXPECT_TRUE(assets().Problems().empty());
}

TEST_F(ResourceFolderTest, MissingNameFindsNothingQuietly) {
  EXPECT_EQ(assets().FindResource("loader_no_such_deck"), nullptr);
  EXPECT_EQ(assets().LoadResource<DeckTitle>("loader_no_such_deck"), nullptr);
  EXPECT_TRUE(assets().Problems().empty());
}

// Each of these would reach a real template if it were taken as a path.
TEST_F(ResourceFolderTest, NameThatIsNotPlainFindsAndReadsNothing) {
  for (const std::string name : {"loader_sub/loader_deck", "../loader_outside_decks", "loader_sub\\loader_deck",
                                 "", ".", "..", "./loader_animals"}) {
    EXPECT_EQ(assets().FindResource(name), nullptr) << name;
    EXPECT_EQ(assets().LoadResource<DeckTitle>(name), nullptr) << name;
  }
  // Checked before the direct loads below, so it speaks for the refused names alone.
  EXPECT_TRUE(assets().Problems().empty());
  // They are there: only the name kept them out.
  EXPECT_NE(assets().LoadTemplate("decks/loader_sub/loader_deck.json"), nullptr);
  EXPECT_NE(assets().LoadTemplate("loader_outside_decks.json"), nullptr);
}

// Builds its own engine instead of using the fixture, because the resource folder is set in the
// config the engine is constructed with.
TEST(ResourceFolder, FolderComesFromTheEngineConfig) {
  test::TempDir data;
  EngineConfig config;
  config.assetsDir = KC_TEST_FIXTURES "/assets";
  config.dataDir = data.Path().string();
  config.resourceFolder = "decks/loader_sub";
  config.echoLog = false;
  Engine engine(config);
  engine.Registry().Register<DeckTitle>();
  auto* title = engine.GetAssets().LoadResource<DeckTitle>("loader_deck");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->title, "found through a separator");
  // This deck lies in decks, one level above the configured folder, so its name no longer finds
  // it.
  EXPECT_EQ(engine.GetAssets().FindResource("loader_animals"), nullptr);
}

}  // namespace
}  // namespace kc
