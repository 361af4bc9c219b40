#include "platform/physics/hit_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace kc {
namespace {

// Rays look along +z from the plane z = -10, as the main camera's do.
Ray RayAt(float x, float y) { return {{x, y, -10}, {0, 0, 1}}; }

class HitAreaTest : public test::EngineTest {
 protected:
  Physics& physics() { return engine().GetPhysics(); }

  BoxHitArea& AddBox(const std::string& name, Vec3 position, Vec3 size = Vec3::One()) {
    SceneObject& o = scene().CreateObject(name);
    o.SetPosition(position);
    BoxHitArea* box = o.AddComponent<BoxHitArea>();
    box->SetSize(size);
    return *box;
  }

  HitArea* HitAt(float x, float y) {
    auto hit = physics().RayCast(RayAt(x, y));
    return hit ? hit->area : nullptr;
  }
};

// Parent at (2, 1, 0) scaled (2, 2, 1); child at local (1, 0, 0) scaled (1.5, 1, 1):
// the child sits at world (4, 1, 0) with world scale (3, 2, 1). The box's centre
// (0.5, 0, 0) lies at world (5.5, 1, 0) and its size (1, 2, 1) spans x 4..7, y -1..3,
// z -0.5..0.5.
class ScaledBoxTest : public HitAreaTest {
 protected:
  void SetUp() override {
    SceneObject& parent = scene().CreateObject("Parent");
    parent.SetPosition({2, 1, 0});
    parent.SetLocalScale({2, 2, 1});
    SceneObject& child = scene().CreateObject("Child");
    child.SetParent(&parent, false);
    child.SetLocalPosition({1, 0, 0});
    child.SetLocalScale({1.5f, 1, 1});
    box = child.AddComponent<BoxHitArea>();
    box->SetCenter({0.5f, 0, 0});
    box->SetSize({1, 2, 1});
  }
  BoxHitArea* box = nullptr;
};

TEST_F(ScaledBoxTest, SpansItsSizeInWorldScaleAroundItsScaledCentre) {
  const Vec3 c = box->WorldCenter();
  EXPECT_FLOAT_EQ(c.x, 5.5f);
  EXPECT_FLOAT_EQ(c.y, 1);
  EXPECT_FLOAT_EQ(c.z, 0);

  for (auto [x, y] : {std::pair{4.05f, 1.0f}, {6.95f, 1.0f}, {5.5f, -0.95f}, {5.5f, 2.95f}, {4.05f, 2.95f}})
    EXPECT_EQ(HitAt(x, y), box) << "at " << x << ", " << y;
  for (auto [x, y] : {std::pair{3.95f, 1.0f}, {7.05f, 1.0f}, {5.5f, -1.05f}, {5.5f, 3.05f}})
    EXPECT_EQ(HitAt(x, y), nullptr) << "at " << x << ", " << y;
}

TEST_F(ScaledBoxTest, ReportsTheDistanceToTheNearFace) {
  auto hit = physics().RayCast(RayAt(5, 0));
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(hit->distance, 9.5f);
}

TEST_F(ScaledBoxTest, FollowsTheParentWhenItMovesAndRescales) {
  box->GetObject().Parent()->SetPosition({0, 0, 0});
  box->GetObject().Parent()->SetLocalScale({1, 1, 1});
  // Now the child is at (1, 0, 0) with scale (1.5, 1, 1): x 1..2.5, y -1..1.
  EXPECT_EQ(HitAt(1.1f, 0.9f), box);
  EXPECT_EQ(HitAt(2.6f, 0), nullptr);
  EXPECT_EQ(HitAt(5.5f, 1), nullptr);
}

// The distance a box reports is the slab test of its world box composed first
// (world centre and size, then the faces), to the last bit, for rays along the
// camera's axis and slanted ones, boxes hit and missed on each axis.
TEST_F(HitAreaTest, ABoxsDistanceIsExactlyThatOfItsComposedWorldBox) {
  SceneObject& parent = scene().CreateObject("Parent");
  parent.SetPosition({0.3f, -0.7f, 2.1f});
  parent.SetLocalScale({1.7f, -0.6f, 1.3f});
  SceneObject& child = scene().CreateObject("Child");
  child.SetParent(&parent, false);
  child.SetLocalPosition({0.41f, 1.9f, -0.33f});
  child.SetLocalScale({-0.9f, 1.1f, 0.7f});
  BoxHitArea* box = child.AddComponent<BoxHitArea>();
  box->SetCenter({0.13f, -0.27f, 0.05f});
  box->SetSize({1.3f, 0.9f, 2.2f});

  auto composed = [&](const Ray& ray) -> std::optional<float> {
    const Vec3 ws = child.WorldScale();
    const Vec3 c = child.Position() + ws.Scaled(box->Center());
    const Vec3 sz = ws.Scaled(box->Size());
    const float lo[3] = {c.x - std::abs(sz.x) / 2, c.y - std::abs(sz.y) / 2, c.z - std::abs(sz.z) / 2};
    const float hi[3] = {c.x + std::abs(sz.x) / 2, c.y + std::abs(sz.y) / 2, c.z + std::abs(sz.z) / 2};
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    float enter = 0, exit = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
      if (d[i] == 0) {
        if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
        continue;
      }
      float t0 = (lo[i] - o[i]) / d[i], t1 = (hi[i] - o[i]) / d[i];
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      exit = std::min(exit, t1);
      if (enter > exit) return std::nullopt;
    }
    return enter;
  };

  int hits = 0, misses = 0;
  const Vec3 directions[] = {{0, 0, 1}, {0.1f, -0.2f, 1}, {-0.37f, 0.05f, 0.9f}, {0.6f, 0.6f, 0.5f}, {0, 1, 0}};
  for (const Vec3& direction : directions)
    for (int gx = -12; gx <= 12; ++gx)
      for (int gy = -12; gy <= 12; ++gy) {
        const Ray ray{{0.11f * gx + 0.5f, 0.13f * gy - 1.2f, -10}, direction};
        const std::optional<float> want = composed(ray), got = box->Intersect(ray);
        ASSERT_EQ(got.has_value(), want.has_value()) << gx << ", " << gy;
        if (want) {
          EXPECT_EQ(*got, *want) << gx << ", " << gy;
        }
        (want ? hits : misses)++;
      }
  // The grid both hits and misses the box, so both ways through the test are taken.
  EXPECT_GT(hits, 50);
  EXPECT_GT(misses, 50);
}

TEST_F(HitAreaTest, SphereRadiusScalesByTheLargestWorldScaleComponent) {
  SceneObject& parent = scene().CreateObject("Parent");
  parent.SetLocalScale({1, 1.5f, 1});
  SceneObject& o = scene().CreateObject("Ball");
  o.SetParent(&parent, false);
  o.SetLocalPosition({1, 2, 0});  // world (1, 3, 0)
  o.SetLocalScale({1, 2, 0.5f});  // world scale (1, 3, 0.5)
  SphereHitArea* ball = o.AddComponent<SphereHitArea>();
  ball->center = {0, 1, 0};  // world (1, 6, 0)
  ball->radius = 0.5f;       // world 1.5, even across x where the scale is 1

  const Vec3 c = ball->WorldCenter();
  EXPECT_FLOAT_EQ(c.x, 1);
  EXPECT_FLOAT_EQ(c.y, 6);
  EXPECT_EQ(HitAt(1 + 1.45f, 6), ball);
  EXPECT_EQ(HitAt(1, 6 - 1.45f), ball);
  EXPECT_EQ(HitAt(1 + 1.55f, 6), nullptr);
  EXPECT_EQ(HitAt(1, 6 + 1.55f), nullptr);
  auto hit = physics().RayCast(RayAt(1, 6));
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(hit->distance, 8.5f);
}

TEST_F(HitAreaTest, NoHitIsNullopt) {
  AddBox("Card", {0, 0, 0});
  EXPECT_FALSE(physics().RayCast(RayAt(3, 3)));
  // Behind the ray's start.
  EXPECT_FALSE(physics().RayCast({{0, 0, 5}, {0, 0, 1}}));
}

TEST_F(HitAreaTest, ARayStartingInsideHitsAtZero) {
  AddBox("Card", {0, 0, 0}, {2, 2, 2});
  auto inBox = physics().RayCast({{0.5f, 0.5f, 0.5f}, {0, 0, 1}});
  ASSERT_TRUE(inBox);
  EXPECT_EQ(inBox->distance, 0);

  SceneObject& o = scene().CreateObject("Ball");
  o.SetPosition({10, 0, 0});
  o.AddComponent<SphereHitArea>();
  auto inBall = physics().RayCast({{10, 0.1f, 0}, {0, 0, 1}});
  ASSERT_TRUE(inBall);
  EXPECT_EQ(inBall->distance, 0);
}

TEST_F(HitAreaTest, TheNearestAreaAlongTheRayWinsWhateverTheOrderTheyWereMadeIn) {
  AddBox("BackMadeFirst", {0, 0, 0});
  BoxHitArea& frontMadeSecond = AddBox("FrontMadeSecond", {0, 0, -5});
  BoxHitArea& frontMadeFirst = AddBox("FrontMadeFirst", {20, 0, 1});
  AddBox("BackMadeSecond", {20, 0, 5});
  EXPECT_EQ(HitAt(0, 0), &frontMadeSecond);
  EXPECT_EQ(HitAt(20, 0), &frontMadeFirst);
}

TEST_F(HitAreaTest, ABoxInFrontHidesOnlyWhatItCovers) {
  BoxHitArea& back = AddBox("Back", {0, 0, 0}, {4, 4, 1});
  BoxHitArea& front = AddBox("Front", {0, 0, -5});
  EXPECT_EQ(HitAt(0, 0), &front);
  EXPECT_EQ(HitAt(1.5f, 0), &back);
}

TEST_F(HitAreaTest, AtEqualDistanceTheAreaMadeFirstWins) {
  BoxHitArea& first = AddBox("First", {0, 0, 0});
  AddBox("Second", {0, 0, 0});
  SceneObject& ballObject = scene().CreateObject("Ball");
  ballObject.AddComponent<SphereHitArea>();  // also enters at z = -0.5 on the axis
  EXPECT_EQ(HitAt(0, 0), &first);
}

// Areas leaving leave gaps that are closed up now and then; neither may change
// which of the areas still there is the first made.
TEST_F(HitAreaTest, AtEqualDistanceTheFirstMadeStillWinsAsManyAreasLeaveAndJoin) {
  std::vector<BoxHitArea*> boxes;
  for (int i = 0; i < 40; ++i) boxes.push_back(&AddBox("Box" + std::to_string(i), {0, 0, 0}));
  auto destroy = [&](int from, int to) {
    for (int i = from; i < to; ++i) scene().Destroy(boxes[static_cast<std::size_t>(i)]->GetObject());
    Step();
  };
  destroy(1, 2);  // a gap behind the winner
  EXPECT_EQ(HitAt(0, 0), boxes[0]);
  destroy(0, 1);
  EXPECT_EQ(HitAt(0, 0), boxes[2]);
  destroy(2, 25);  // past half: the list closes up
  EXPECT_EQ(HitAt(0, 0), boxes[25]);
  BoxHitArea& late = AddBox("Late", {0, 0, 0});
  destroy(25, 40);
  EXPECT_EQ(HitAt(0, 0), &late);
  scene().Destroy(late.GetObject());
  Step();
  EXPECT_FALSE(physics().RayCast(RayAt(0, 0)));
}

// Boxes and spheres in one list, each tested by its own shape, and the cast's
// distance exactly the area's own, before and after the list closes up. On the
// axis x = 0.45, y = 0.45 the sphere of radius 0.5 is missed while its box
// would be hit.
TEST_F(HitAreaTest, BoxesAndSpheresAmongEachOtherAreEachTestedByTheirOwnShape) {
  std::vector<HitArea*> areas;
  for (int i = 0; i < 12; ++i) {
    SceneObject& o = scene().CreateObject("Area" + std::to_string(i));
    o.SetPosition({static_cast<float>(i) * 3, 0, static_cast<float>(i) * 0.37f});
    o.SetLocalScale({1.2f, 1.2f, 0.8f});
    if (i % 2 == 0) {
      areas.push_back(o.AddComponent<BoxHitArea>());
    } else {
      auto* sphere = o.AddComponent<SphereHitArea>();
      sphere->radius = 0.5f / 1.2f;  // 0.5 in the world
      areas.push_back(sphere);
    }
  }
  auto check = [&](std::size_t from) {
    for (std::size_t i = from; i < areas.size(); ++i) {
      SCOPED_TRACE(areas[i]->GetObject().Name());
      const float x = static_cast<float>(i) * 3;
      for (const Ray& ray : {RayAt(x, 0), RayAt(x + 0.1f, 0.2f), RayAt(x + 0.45f, 0.3f), RayAt(x + 0.45f, 0.45f)}) {
        const auto own = areas[i]->Intersect(ray);
        const auto hit = physics().RayCast(ray);
        ASSERT_EQ(hit.has_value(), own.has_value());
        if (!own) continue;
        EXPECT_EQ(hit->area, areas[i]);
        EXPECT_EQ(hit->distance, *own);
      }
      EXPECT_EQ(HitAt(x + 0.45f, 0.45f) != nullptr, i % 2 == 0) << "a box's corner, outside a sphere";
    }
  };
  check(0);
  for (std::size_t i = 0; i < 7; ++i) scene().Destroy(areas[i]->GetObject());
  Step();  // past half: the list closes up
  check(7);
}

TEST_F(HitAreaTest, DisabledAndInactiveAreasAreNotHit) {
  BoxHitArea& back = AddBox("Back", {0, 0, 5});
  BoxHitArea& disabled = AddBox("Disabled", {0, 0, 0});
  disabled.SetEnabled(false);
  BoxHitArea& inactive = AddBox("Inactive", {0, 0, -1});
  inactive.GetObject().SetActive(false);
  SceneObject& hiddenParent = scene().CreateObject("HiddenParent");
  BoxHitArea& underHidden = AddBox("UnderHidden", {0, 0, -2});
  underHidden.GetObject().SetParent(&hiddenParent);
  hiddenParent.SetActive(false);

  EXPECT_EQ(HitAt(0, 0), &back);
  hiddenParent.SetActive(true);
  EXPECT_EQ(HitAt(0, 0), &underHidden);
  hiddenParent.SetActive(false);
  inactive.GetObject().SetActive(true);
  EXPECT_EQ(HitAt(0, 0), &inactive);
  inactive.GetObject().SetActive(false);
  disabled.SetEnabled(true);
  EXPECT_EQ(HitAt(0, 0), &disabled);
}

TEST_F(HitAreaTest, ADestroyedAreaIsGoneAfterTheFrame) {
  BoxHitArea& back = AddBox("Back", {0, 0, 5});
  BoxHitArea& front = AddBox("Front", {0, 0, 0});
  SceneObject& parent = scene().CreateObject("Parent");
  BoxHitArea& child = AddBox("Child", {0, 0, -1});
  child.GetObject().SetParent(&parent);
  BoxHitArea& component = AddBox("ComponentOnly", {0, 0, -2});

  scene().Destroy(component);
  Step();
  EXPECT_EQ(HitAt(0, 0), &child);
  scene().Destroy(parent);  // takes its child's area with it
  Step();
  EXPECT_EQ(HitAt(0, 0), &front);
  scene().Destroy(front.GetObject());
  Step();
  EXPECT_EQ(HitAt(0, 0), &back);
  scene().Destroy(back.GetObject());
  Step();
  EXPECT_FALSE(physics().RayCast(RayAt(0, 0)));
}

TEST_F(HitAreaTest, AClonesAreaIsHitWhereTheCloneIsPlaced) {
  BoxHitArea& original = AddBox("Card", {0, 0, 0});
  SceneObject& clone = scene().Instantiate(original.GetObject(), {10, 0, 0});
  EXPECT_EQ(HitAt(10, 0), clone.GetComponent<BoxHitArea>());
  EXPECT_EQ(HitAt(0, 0), &original);
}

// The ray cast tests a box from its own copy of the box's centre and size: the
// copy must hold what the box holds however it got there.
TEST_F(HitAreaTest, TheCastFollowsABoxsCentreAndSizeHoweverTheyAreSet) {
  struct Case {
    const char* how;
    float x, y;   // where the ray goes
    bool hits;
  };
  // One box at the origin, made 1 wide, then moved 3 right and made 4 tall by its setters.
  BoxHitArea& box = AddBox("Box", {0, 0, 0});
  box.SetCenter({3, 0, 0});
  box.SetSize({1, 4, 1});
  for (const Case& c : {Case{"the new centre", 3, 0, true}, Case{"the new height", 3, 1.9f, true},
                        Case{"the old place", 0, 0, false}, Case{"beyond the new width", 3.6f, 0, false}})
    EXPECT_EQ(HitAt(c.x, c.y) == &box, c.hits) << c.how;

  // A clone starts with the original's values; changing one leaves the other.
  SceneObject& cloneObject = scene().Instantiate(box.GetObject(), {0, 10, 0});
  auto& clone = *cloneObject.GetComponent<BoxHitArea>();
  EXPECT_EQ(HitAt(3, 10), &clone);
  clone.SetCenter({-3, 0, 0});
  EXPECT_EQ(HitAt(-3, 10), &clone);
  EXPECT_EQ(HitAt(3, 0), &box);

  // Most areas leave and the list closes up, so the survivor's place in it moves:
  // its setter must still reach its own entry, and no other.
  std::vector<SceneObject*> leaving;
  for (int i = 0; i < 8; ++i) leaving.push_back(&AddBox("Leaving", {100.0f + i, 0, 0}).GetObject());
  BoxHitArea& survivor = AddBox("Survivor", {0, -10, 0});
  for (SceneObject* o : leaving) scene().Destroy(*o);
  scene().Destroy(cloneObject);
  Step();
  survivor.SetSize({6, 1, 1});
  EXPECT_EQ(HitAt(2.9f, -10), &survivor);
  EXPECT_EQ(HitAt(3, 0), &box);
  EXPECT_FALSE(physics().RayCast(RayAt(-3, 10)));
}

// A scene file with one box whose centre and size are not the defaults.
struct BoxSceneFolder {
  test::TempDir folder;
  BoxSceneFolder() {
    std::filesystem::create_directories(folder.Path() / "scenes");
    std::ofstream(folder.Path() / "scenes/boxes.json") << R"({"objects": [{"name": "Box", "position": [1, 0, 0],
        "components": [{"type": "BoxHitArea", "center": [2, 0, 0], "size": [1, 3, 1]}]}]})";
  }
};

// The folder comes first so it exists before the engine is made on it.
class HitAreaFromFileTest : protected BoxSceneFolder, public test::EngineTest {
 protected:
  HitAreaFromFileTest() : BoxSceneFolder(), EngineTest(folder.Path().string()) {}
};

// A box loaded from a scene file is registered with the centre and size the file gives.
TEST_F(HitAreaFromFileTest, ALoadedBoxIsHitWhereTheFilePutsIt) {
  engine().LoadScene("boxes");
  Step(2);
  const auto hit = engine().GetPhysics().RayCast(RayAt(3, 1.4f));
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->area->GetObject(), scene().Find("Box"));
  EXPECT_FALSE(engine().GetPhysics().RayCast(RayAt(1, 0))) << "the object's own place is outside the box";
}

TEST_F(HitAreaTest, ARayFromTheMainCameraThroughThePointerFindsTheAreaUnderIt) {
  engine().GetScreen().Resize(1000, 2000);
  SceneObject& cameraObject = scene().CreateObject("Main Camera");
  cameraObject.SetPosition({0, 0, -10});
  cameraObject.AddComponent<Camera>()->orthographicSize = 5;  // x -2.5..2.5, y -5..5
  BoxHitArea& left = AddBox("Left", {-1.5f, 2, 0});
  BoxHitArea& right = AddBox("Right", {1.5f, -2, 0});

  // (-1.5, 2) is pixel (200, 1400); (1.5, -2) is pixel (800, 600).
  engine().QueuePointerEvent({PointerEvent::Kind::Down, {200, 1400}});
  Step();
  const Camera* camera = engine().MainCamera();
  ASSERT_NE(camera, nullptr);
  auto hit = physics().RayCast(camera->ScreenPointToRay(engine().GetPointer().Position()));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->area, &left);
  EXPECT_FLOAT_EQ(hit->distance, 9.5f);

  engine().QueuePointerEvent({PointerEvent::Kind::Move, {800, 600}});
  Step();
  hit = physics().RayCast(camera->ScreenPointToRay(engine().GetPointer().Position()));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->area, &right);

  engine().QueuePointerEvent({PointerEvent::Kind::Move, {500, 1000}});
  Step();
  EXPECT_FALSE(physics().RayCast(camera->ScreenPointToRay(engine().GetPointer().Position())));
}

}  // namespace
}  // namespace kc
