/*
 * Drives a cloned corner through queued input and frame steps, the way a player would, and reads
 * the results back from the scene. The constructor registers the components and sets up a camera;
 * decks are then written to the data folder, and Open fills the corner pointer that TextOf
 * dereferences, so Open has to come first.
 */
#include "corner/corner_fixture.h"

#include <filesystem>
#include <optional>

#include "app/game_registry.h"
#include "app/headless_runner.h"
#include "own_decks/deck_file.h"
#include "own_decks/deck_folder.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/text_label.h"
#include "support/deck_media_fixture.h"
#include "support/own_deck_packs.h"
#include "ui/CameraRatioAdjustor.h"

namespace kc::test {

namespace fs = std::filesystem;

CornerFixture::CornerFixture() : EngineTest(KC_ASSETS_DIR, 1.0f / 64) {
  // Registration precedes the first AddComponent and the template load, which both need the
  // component types known.
  RegisterGameComponents(engine().Registry());
  SceneObject& cameraObject = scene().CreateObject("Main Camera");
  cameraObject.SetPosition({0, 0, -100});
  camera = cameraObject.AddComponent<Camera>();
  cameraObject.AddComponent<CameraRatioAdjustor>();
}

scr_Corner& CornerFixture::Open() {
  const SceneObject* made = engine().GetAssets().LoadTemplate("templates/corner/corner.json");
  EXPECT_NE(made, nullptr);
  corner = scene().Instantiate(*made, {0, 0, -99}).GetComponent<scr_Corner>();
  Step();
  return *corner;
}

std::string CornerFixture::DeckWithCards(const std::string& title, const std::vector<std::string>& names) {
  return MakeDeckWithCards(DataDir(), KC_ASSETS_DIR, title, names);
}

void CornerFixture::SilentDeck(const std::string& name, const std::string& title) {
  const fs::path folder = decks::DeckFolder(DataDir(), name);
  fs::create_directories(folder);
  std::string problem;
  EXPECT_TRUE(decks::WriteDeckFile((folder / decks::kDeckFileName).string(), decks::NewDeck(name, title), problem))
      << problem;
}

void CornerFixture::Tap(const std::string& name) {
  const std::optional<Vec2> at = app::ObjectScreenPoint(engine(), name);
  ASSERT_TRUE(at) << "nothing to tap named " << name;
  // Press and release get separate frames and share the point found before the press, so a tap
  // takes three steps, 3/64 of a second.
  engine().QueuePointerEvent({PointerEvent::Kind::Down, *at});
  Step();
  engine().QueuePointerEvent({PointerEvent::Kind::Up, *at});
  Step(2);
}

void CornerFixture::Type(const std::string& text, bool enter) {
  engine().QueueTextEvent({TextEvent::Kind::Text, text});
  if (enter) engine().QueueTextEvent({TextEvent::Kind::Enter, ""});
  Step(2);
}

bool CornerFixture::Shown(const std::string& name) {
  // A missing object counts as not shown, just like one under an inactive parent.
  const SceneObject* object = scene().Find(name);
  return object && object->ActiveInHierarchy();
}

std::string CornerFixture::TextOf(const std::string& child) {
  const SceneObject* object = corner->GetObject().FindChild(child);
  const auto* label = object ? object->GetComponent<TextLabel>() : nullptr;
  // The marker keeps a missing label distinct from an empty one, so a check for "" fails when the
  // child is gone.
  return label ? label->Text() : "<no label>";
}

}  // namespace kc::test
