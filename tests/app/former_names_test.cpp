// Files written before our own component classes took one naming style still
// load: a scene naming each class by its former name gets the class, with the
// fields it authors.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "cards/scr_DeckCover.h"
#include "decor/scr_StreakDrift.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "screens/scr_DeckBoard.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"
#include "ui/scr_CalmFade.h"
#include "ui/scr_ScreenAnchor.h"
#include "ui/scr_ViewCover.h"

namespace kc::test {
namespace {

namespace fs = std::filesystem;

// One object a former name, each with a field that differs from its default.
const std::string& OldSceneAssets() {
  // The folder and its file are function-local statics, made on the first call and kept until the
  // process ends, so every case of the suite loads the same scene file and no case writes it
  // again.
  static TempDir folder;
  static const bool made = [] {
    fs::create_directories(folder.Path() / "scenes");
    // The stream is a temporary, closed at the end of this statement, so the whole scene is on
    // disk before an engine reads it.
    std::ofstream(folder.Path() / "scenes/old.json") << R"({ "objects": [
      { "name": "Board", "components": [ { "type": "DeckBoard", "cellSize": [4, 3] } ] },
      { "name": "Cover", "components": [ { "type": "DeckCover", "title": "Farm", "order": 7 } ] },
      { "name": "Anchor", "components": [ { "type": "ScreenAnchor", "offset": [0.5, 0.25] } ] },
      { "name": "Streak", "components": [ { "type": "StreakDrift", "lifeSeconds": 9 } ] },
      { "name": "Cover2", "components": [ { "type": "ViewCover", "horizon": 0.75 } ] },
      { "name": "Fade", "components": [ { "type": "scr_calmFade", "fadeSeconds": 0.5 } ] } ] })";
    return true;
  }();
  (void)made;
  // Static as well, because the function hands out a reference that must outlive the call.
  static const std::string path = folder.Path().string();
  return path;
}

struct FormerNameCase {
  std::string name;
  std::string object;
  std::function<bool(const SceneObject&)> authored;  // the class is there with its field
};

// Order matters here: the base constructor needs the asset folder, so OldSceneAssets() writes the
// scene first; the component classes are registered before the scene that names them is loaded;
// and one frame has run before a test body looks at the objects.
class FormerNameTest : public EngineTest, public ::testing::WithParamInterface<FormerNameCase> {
 protected:
  FormerNameTest() : EngineTest(OldSceneAssets()) {
    RegisterGameComponents(engine().Registry());
    engine().LoadScene("old");
    Step();
  }
};

// The checks need each other: the first finds the object and its authored field, while the two on
// the log catch a complaint that would leave that one object intact. The scene is loaded whole for
// each case, so an error about any of its six components fails all the cases.
TEST_P(FormerNameTest, LoadsAsTheClassItNames) {
  const SceneObject* object = scene().Find(GetParam().object);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(GetParam().authored(*object));
  EXPECT_FALSE(Logged(LogLevel::Error, "unknown component type")) << "a former name is no unknown class";
  EXPECT_FALSE(Logged(LogLevel::Error, "unknown field")) << "its fields are read as they were";
}

INSTANTIATE_TEST_SUITE_P(
    Names, FormerNameTest,
    ::testing::Values(
        FormerNameCase{"DeckBoard", "Board",
                       [](const SceneObject& o) {
                         const auto* c = o.GetComponent<scr_DeckBoard>();
                         return c && c->cellSize.x == 4 && c->cellSize.y == 3;
                       }},
        FormerNameCase{"DeckCover", "Cover",
                       [](const SceneObject& o) {
                         const auto* c = o.GetComponent<scr_DeckCover>();
                         return c && c->title == "Farm" && c->order == 7;
                       }},
        FormerNameCase{"ScreenAnchor", "Anchor",
                       [](const SceneObject& o) {
                         const auto* c = o.GetComponent<scr_ScreenAnchor>();
                         return c && c->offset.x == 0.5f && c->offset.y == 0.25f;
                       }},
        FormerNameCase{"StreakDrift", "Streak",
                       [](const SceneObject& o) {
                         const auto* c = o.GetComponent<scr_StreakDrift>();
                         return c && c->lifeSeconds == 9;
                       }},
        FormerNameCase{"ViewCover", "Cover2",
                       [](const SceneObject& o) {
                         // This object is called "Cover2" because "Cover" already holds the
                         // DeckCover component, and objects are looked up by name.
                         const auto* c = o.GetComponent<scr_ViewCover>();
                         return c && c->horizon == 0.75f;
                       }},
        FormerNameCase{"scr_calmFade", "Fade",
                       [](const SceneObject& o) {
                         // The former name differs from the present one only in the case of one
                         // letter, so this case fails if type names are matched exactly and the
                         // old spelling is not known.
                         const auto* c = o.GetComponent<scr_CalmFade>();
                         return c && c->fadeSeconds == 0.5f;
                       }}),
    CaseName{});

}  // namespace
}  // namespace kc::test
