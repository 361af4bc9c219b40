// The scene's list of drawn components (sprite views and text labels), which the
// renderer walks instead of every component: it gives exactly the live enabled
// ones, in creation order, through makes, clones, disabling and destruction in one
// frame. Whether one is enabled is kept in the list itself, so it is checked here
// against each component's own flag.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DrawnComponents : public test::EngineTest {
 protected:
  // What the list holds, as "object:Type", the class as the list gives it.
  std::vector<std::string> Drawn() {
    std::vector<std::string> names;
    scene().ForEachDrawnComponent([&](Component& c, const ComponentType& type, std::uint32_t) {
      names.push_back(c.GetObject().Name() + ":" + type.Name());
    });
    return names;
  }
  // The same taken from every component, the way the renderer used to find them.
  std::vector<std::string> DrawnAmongAll() {
    std::vector<std::string> names;
    scene().ForEachComponent([&](Component& c) {
      if (c.Type().Drawn() && c.IsEnabled()) names.push_back(c.GetObject().Name() + ":" + c.Type().Name());
    });
    return names;
  }
  SceneObject& WithSprite(const std::string& name) {
    SceneObject& o = scene().CreateObject(name);
    o.AddComponent<SpriteView>();
    return o;
  }
};

TEST_F(DrawnComponents, StaysExactThroughChangesInOneFrame) {
  SceneObject& a = WithSprite("a");
  SceneObject& b = WithSprite("b");
  SceneObject& parent = scene().CreateObject("parent");
  SceneObject& child = scene().CreateObject("child");
  child.SetParent(&parent);
  child.AddComponent<TextLabel>();
  SceneObject& c = WithSprite("c");
  c.AddComponent<TextLabel>();
  Step();
  ASSERT_THAT(Drawn(), ElementsAre("a:SpriteView", "b:SpriteView", "child:TextLabel", "c:SpriteView", "c:TextLabel"));

  // One frame: a view disabled, one destroyed alone, a subtree destroyed, one made
  // and destroyed at once, one made, and a clone.
  a.GetComponent<SpriteView>()->SetEnabled(false);
  scene().Destroy(*c.GetComponent<SpriteView>());
  scene().Destroy(parent);
  SceneObject& brief = WithSprite("brief");
  scene().Destroy(brief);
  WithSprite("d");
  scene().Instantiate(b, {1, 0, 0}).SetName("b2");
  EXPECT_EQ(Drawn(), DrawnAmongAll());
  Step();
  EXPECT_THAT(Drawn(), ElementsAre("b:SpriteView", "c:TextLabel", "d:SpriteView", "b2:SpriteView"));
  EXPECT_EQ(Drawn(), DrawnAmongAll());

  // Re-enabled it comes back in its place; nothing is added twice. A clone of a
  // disabled view starts disabled, and one disabled and enabled again in the same
  // frame is given.
  a.GetComponent<SpriteView>()->SetEnabled(true);
  scene().Destroy(b);
  SceneObject& d = *scene().Find("d");
  d.GetComponent<SpriteView>()->SetEnabled(false);
  scene().Instantiate(d, {2, 0, 0}).SetName("d2");
  c.GetComponent<TextLabel>()->SetEnabled(false);
  c.GetComponent<TextLabel>()->SetEnabled(true);
  EXPECT_EQ(Drawn(), DrawnAmongAll());
  Step();
  EXPECT_THAT(Drawn(), ElementsAre("a:SpriteView", "c:TextLabel", "b2:SpriteView"));
  EXPECT_EQ(Drawn(), DrawnAmongAll());
}

TEST_F(DrawnComponents, EnablingTakesEffectThroughACompactedList) {
  // Destroying most views closes the list up, so the survivors' places in it move;
  // disabling one afterwards must still reach its own entry.
  std::vector<SceneObject*> objects;
  for (int i = 0; i < 8; ++i) objects.push_back(&WithSprite("v" + std::to_string(i)));
  Step();
  for (int i = 0; i < 6; ++i) scene().Destroy(*objects[i]);
  Step();
  objects[7]->GetComponent<SpriteView>()->SetEnabled(false);
  EXPECT_THAT(Drawn(), ElementsAre("v6:SpriteView"));
  objects[7]->GetComponent<SpriteView>()->SetEnabled(true);
  objects[6]->GetComponent<SpriteView>()->SetEnabled(false);
  EXPECT_THAT(Drawn(), ElementsAre("v7:SpriteView"));
  EXPECT_EQ(Drawn(), DrawnAmongAll());
}

TEST_F(DrawnComponents, HoldsNothingButViews) {
  scene().CreateObject("empty");
  Step();
  EXPECT_THAT(Drawn(), IsEmpty());
  EXPECT_TRUE(SpriteView::StaticType().Drawn());
  EXPECT_TRUE(TextLabel::StaticType().Drawn());
}

}  // namespace
}  // namespace kc
