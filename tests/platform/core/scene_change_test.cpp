// Scene changes: applied at the end of the frame, objects kept across scenes
// survive, and a scene that does not exist changes nothing.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/component_type.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"
#include "support/probe.h"

namespace kc {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fixture scene tests/fixtures/assets/scenes/core_next.json holds one object
// "A" with a Camera.
constexpr const char* kNextScene = "core_next";

using test::Probe;

// What the render phase saw of the scene.
class SceneWatcher : public FrameRenderer {
 public:
  // Adds one entry for each rendered frame: true if object "A", which only the new scene brings,
  // is there by then.
  void Render(Engine& engine) override { sawNewScene.push_back(engine.GetScene().Find("A") != nullptr); }
  std::vector<bool> sawNewScene;
};

class CoreSceneChange : public test::ProbeTest {};

TEST_F(CoreSceneChange, AppliesAtTheEndOfTheFrameBeforeRender) {
  SceneWatcher watcher;
  // The watcher is a local, so the engine must be given a null renderer before the test returns.
  // The last line does that.
  engine().SetRenderer(&watcher);
  Probe& old = Make("Old");
  Make("Later");
  const Ref<SceneObject> oldRef(&old.GetObject());
  old.StartRoutine("ticks", old.Ticks());
  // The load is asked for in the middle of the update pass, while Later has not been updated yet.
  // The old scene must still finish its updates and routines in this frame.
  old.onUpdate = [](Probe& self) { self.GetEngine().LoadScene(kNextScene); };

  Step();

  EXPECT_THAT(Notes(), ElementsAre("1 Old.Update", "1 Later.Update", "1 Old.tick", "1 Old.OnDestroy",
                                   "1 Later.OnDestroy"));
  EXPECT_FALSE(oldRef);
  // One frame gives one entry, and it is true, so the change was complete when the frame was
  // rendered and the old scene was not drawn again.
  EXPECT_THAT(watcher.sawNewScene, ElementsAre(true));
  SceneObject* a = scene().Find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a->GetComponent<Camera>(), nullptr);
  EXPECT_EQ(engine().SceneName(), kNextScene);
  const auto changes = EventsNamed("scene");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0]["name"], kNextScene);
  EXPECT_EQ(changes[0]["f"], 1);
  engine().SetRenderer(nullptr);
}

TEST_F(CoreSceneChange, ObjectsKeptAcrossScenesSurviveWithTheirChildrenAndRoutines) {
  Probe& kept = Make("Kept");
  kept.GetObject().KeepAcrossScenes();
  Probe& keptChild = Make("KeptChild");
  // Only the parent is marked as kept. The child joins it after the mark and must survive through
  // the hierarchy alone.
  keptChild.GetObject().SetParent(&kept.GetObject());
  kept.StartRoutine("ticks", kept.Ticks());
  Probe& gone = Make("Gone");
  const Ref<SceneObject> keptRef(&kept.GetObject()), childRef(&keptChild.GetObject()), goneRef(&gone.GetObject());

  engine().LoadScene(kNextScene);
  Step(2);

  EXPECT_TRUE(keptRef);
  EXPECT_TRUE(childRef);
  EXPECT_FALSE(goneRef);
  // Neither Kept nor KeptChild is told OnDestroy, and both update again in frame 2. The tick in
  // frame 2 shows that the routine was carried over and not restarted or dropped.
  EXPECT_THAT(Notes(), ElementsAre("1 Kept.Update", "1 KeptChild.Update", "1 Gone.Update", "1 Kept.tick",
                                   "1 Gone.OnDestroy", "2 Kept.Update", "2 KeptChild.Update", "2 Kept.tick"));
  EXPECT_NE(scene().Find("A"), nullptr);
}

class CoreSceneMissing : public CoreSceneChange, public ::testing::WithParamInterface<const char*> {};

TEST_P(CoreSceneMissing, LogsAnErrorAndTheOldSceneRunsOn) {
  ASSERT_TRUE(engine().LoadFirstScene(kNextScene));
  Probe& old = Make("Old");
  const Ref<SceneObject> oldRef(&old.GetObject());
  // The first load leaves a scene event of its own. Clearing the events here lets the check below
  // for no scene event speak only of the failed change.
  events.clear();

  engine().LoadScene(GetParam());
  Step(2);

  EXPECT_TRUE(Logged(LogLevel::Error, GetParam()));
  EXPECT_TRUE(oldRef);
  // Object "A" came with the first scene and "Old" was added by hand. Both must remain, since a
  // failed load may not clear anything before it knows that it can go on.
  EXPECT_NE(scene().Find("A"), nullptr);
  EXPECT_EQ(engine().SceneName(), kNextScene);
  EXPECT_THAT(EventsNamed("scene"), IsEmpty());
  EXPECT_THAT(Notes(), ElementsAre("1 Old.Update", "2 Old.Update"));
}

// The second name leads out of the scene folder and back to a scene that exists, yet it must be
// refused like a missing one. The cases are labelled by index because test names may not hold dots
// or slashes.
INSTANTIATE_TEST_SUITE_P(Names, CoreSceneMissing, ::testing::Values("core_missing", "../scenes/core_next", ""),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace kc
