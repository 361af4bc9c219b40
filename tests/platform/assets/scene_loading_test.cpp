// Scene files: Engine::LoadScene replaces the running scene at the end of the
// frame with the objects of scenes/<name>.json, which wake once the whole file is read.
#include <string>

#include <gtest/gtest.h>

#include "platform/assets/assets.h"
#include "platform/core/component_type.h"
#include "platform/core/scene.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

// Asks the engine for a scene, steps a frame and inspects the objects that replaced the old ones.
// Tests call LoadScene, then Step, and only then fetch objects, since the swap has not happened
// before the frame ends. AwakeReader holds references to a ValueSource and to other objects, and
// notes in Awake what they led to at that moment. Comparing those notes with the finished scene
// shows whether waking came before or after the fields were set.
class ValueSource : public Component {
  KC_COMPONENT(ValueSource)
 public:
  static void Describe(TypeBuilder<ValueSource>& t) { t.Field("value", &ValueSource::value); }
  int value = 0;
};
KC_DEFINE_COMPONENT(ValueSource)

// Made before the object it reads, so its Awake shows whether waking waits for
// the whole file.
class AwakeReader : public Component {
  KC_COMPONENT(AwakeReader)
 public:
  static void Describe(TypeBuilder<AwakeReader>& t) {
    t.Field("source", &AwakeReader::source);
    t.Field("slot", &AwakeReader::slot);
    t.Field("prefab", &AwakeReader::prefab);
  }
  Ref<ValueSource> source;
  Ref<SceneObject> slot, prefab;

  int awakeCalls = 0;
  // Starts at -1 to tell two failures apart: -1 means the source was not yet reachable in Awake, 0
  // means it was reached before its authored value was set.
  int valueAtAwake = -1;
  SceneObject* slotAtAwake = nullptr;
  void Awake() override {
    ++awakeCalls;
    if (source) valueAtAwake = source->value;
    slotAtAwake = slot.Get();
  }
};
KC_DEFINE_COMPONENT(AwakeReader)

class SceneLoadingTest : public test::EngineTest {
 protected:
  SceneLoadingTest() {
    engine().Registry().Register<ValueSource>();
    engine().Registry().Register<AwakeReader>();
  }
  // Null when no object is found by that name or when it lacks the component, so tests can also
  // use it to show that the new scene is not there yet.
  AwakeReader* Reader() {
    SceneObject* o = scene().Find("Reader");
    return o ? o->GetComponent<AwakeReader>() : nullptr;
  }
};

TEST_F(SceneLoadingTest, ReplacesTheRunningSceneAfterTheFrame) {
  scene().CreateObject("Old");
  engine().LoadScene("loader_shelf");
  // Right after the request the old scene is still whole and nothing of the new one can be found.
  EXPECT_EQ(Reader(), nullptr);
  EXPECT_NE(scene().Find("Old"), nullptr);

  Step();
  EXPECT_NE(Reader(), nullptr);
  EXPECT_EQ(scene().Find("Old"), nullptr);
  EXPECT_EQ(engine().SceneName(), "loader_shelf");
  EXPECT_TRUE(engine().GetAssets().Problems().empty());
  ASSERT_EQ(scene().Roots().size(), 3u);
  EXPECT_EQ(scene().Roots()[0]->Name(), "Reader");
  EXPECT_EQ(scene().Roots()[1]->Name(), "Shelf");
  EXPECT_EQ(scene().Roots()[2]->Name(), "Sleeping");
  for (SceneObject* root : scene().Roots()) EXPECT_FALSE(root->IsTemplate());
}

TEST_F(SceneLoadingTest, ObjectsWakeOnceAllFieldsOfTheFileAreSet) {
  engine().LoadScene("loader_shelf");
  Step();
  AwakeReader* reader = Reader();
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->awakeCalls, 1);
  EXPECT_EQ(reader->valueAtAwake, 42);
  // Checked apart from the comparison below, which would also hold if both sides were null.
  EXPECT_NE(reader->slotAtAwake, nullptr);
  EXPECT_EQ(reader->slotAtAwake, scene().Find("Slot"));
  // Three more frames must not wake the object again.
  Step(3);
  EXPECT_EQ(reader->awakeCalls, 1);
}

TEST_F(SceneLoadingTest, PathReferencesReachObjectsOfTheSameFile) {
  engine().LoadScene("loader_shelf");
  Step();
  AwakeReader* reader = Reader();
  ASSERT_NE(reader, nullptr);
  SceneObject* source = scene().Find("Source");
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->Parent(), scene().Find("Shelf"));
  EXPECT_EQ(source->Position(), Vec3(1, 2, 0));
  // A reference typed as a component gives the component on the object the path names; one typed
  // as SceneObject gives the object itself.
  EXPECT_EQ(reader->source.Get(), source->GetComponent<ValueSource>());
  EXPECT_EQ(reader->slot.Get(), source->FindChild("Slot"));
  // A template named from a scene is the stored template, not a scene object.
  SceneObject* prefab = engine().GetAssets().LoadTemplate("loader/templates/plain.json");
  ASSERT_NE(prefab, nullptr);
  EXPECT_EQ(reader->prefab.Get(), prefab);
}

TEST_F(SceneLoadingTest, InactiveObjectsAndDisabledComponentsLoadAsAuthored) {
  engine().LoadScene("loader_shelf");
  Step();
  ASSERT_EQ(scene().Roots().size(), 3u);
  // Taken from the roots by index because Find passes over inactive objects, as the check below
  // shows.
  SceneObject& sleeping = *scene().Roots()[2];
  EXPECT_FALSE(sleeping.ActiveSelf());
  EXPECT_EQ(scene().Find("Sleeping"), nullptr);
  auto* value = sleeping.GetComponent<ValueSource>();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->value, 3);
  EXPECT_FALSE(value->IsEnabled());
}

TEST_F(SceneLoadingTest, UnknownSceneIsLoggedAndTheSceneStays) {
  scene().CreateObject("Old");
  engine().LoadScene("loader_nowhere");
  Step();
  // A file that cannot be found must not cost the running scene its objects, even after the frame
  // in which the swap was due.
  EXPECT_NE(scene().Find("Old"), nullptr);
  EXPECT_TRUE(Logged(LogLevel::Error, "scenes/loader_nowhere.json"));
}

}  // namespace
}  // namespace kc
