// Tearing down a scene of many roots: the roots go in the order they became roots,
// those kept across scenes stay in theirs, a search from a destruction handler
// still finds the roots not yet torn down, and the list of roots stays right as
// roots leave and come back in between.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/engine_fixture.h"
#include "support/probe.h"

namespace kc {
namespace {

using test::Probe;

constexpr const char* kNextScene = "core_next";  // one object "A"
constexpr int kRoots = 300;  // enough that the list closes up several times

class TeardownOrderTest : public test::EngineTest {
 protected:
  std::vector<std::string> Destroyed() const {
    std::vector<std::string> names;
    for (const auto& e : EventsNamed("destroy")) names.push_back(e["object"].get<std::string>());
    return names;
  }
  std::vector<std::string> RootNames() {
    std::vector<std::string> names;
    for (const SceneObject* root : scene().Roots()) names.push_back(root->Name());
    return names;
  }
};

TEST_F(TeardownOrderTest, ManyRootsGoInTheirOrderAndTheKeptOnesStayInTheirs) {
  std::vector<SceneObject*> roots;
  for (int i = 0; i < kRoots; ++i) {
    roots.push_back(&scene().CreateObject("r" + std::to_string(i)));
    roots.back()->AddComponent<Probe>();
  }
  SceneObject& holder = scene().CreateObject("holder");
  // Every fifth root is kept; every seventh goes under the holder and comes back,
  // which makes it the newest root; the first ten are destroyed a frame early.
  std::vector<std::string> kept, cleared;
  for (int i = 0; i < kRoots; ++i)
    if (i % 5 == 0) roots[static_cast<std::size_t>(i)]->KeepAcrossScenes();
  for (int i = 0; i < kRoots; i += 7) roots[static_cast<std::size_t>(i)]->SetParent(&holder);
  for (int i = 0; i < kRoots; i += 7) roots[static_cast<std::size_t>(i)]->SetParent(nullptr);
  for (int i = 0; i < 10; ++i) scene().Destroy(*roots[static_cast<std::size_t>(i)]);
  auto sort = [&](int i) {
    if (i < 10) return;
    (i % 5 == 0 ? kept : cleared).push_back("r" + std::to_string(i));
  };
  for (int i = 0; i < kRoots; ++i)
    if (i % 7 != 0) sort(i);
  cleared.push_back("holder");
  for (int i = 0; i < kRoots; i += 7) sort(i);
  Step();
  const std::size_t early = Destroyed().size();
  ASSERT_EQ(early, 10u);

  engine().LoadScene(kNextScene);
  Step();

  const std::vector<std::string> all = Destroyed();
  EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(early), all.end()), cleared);
  std::vector<std::string> expectedRoots = kept;
  expectedRoots.push_back("A");
  EXPECT_EQ(RootNames(), expectedRoots);
  EXPECT_EQ(scene().Find("r295")->Name(), "r295") << "a kept root is still found";

  // The kept roots can still leave one by one, and new ones join at the end.
  scene().Destroy(*scene().Find("r15"));
  scene().CreateObject("late");
  Step();
  expectedRoots.erase(std::find(expectedRoots.begin(), expectedRoots.end(), "r15"));
  expectedRoots.push_back("late");
  EXPECT_EQ(RootNames(), expectedRoots);
}

TEST_F(TeardownOrderTest, ADestructionHandlerFindsTheRootsNotYetTornDownOnly) {
  for (int i = 0; i < kRoots; ++i) scene().CreateObject("r" + std::to_string(i)).AddComponent<Probe>();
  std::vector<bool> foundEarlier, foundLater;
  Probe* middle = scene().Find("r150")->GetComponent<Probe>();
  middle->onDestroy = [&](Probe& self) {
    Scene& s = self.GetObject().GetScene();
    foundEarlier.push_back(s.Find("r149") != nullptr);
    foundLater.push_back(s.Find("r151") != nullptr);
  };

  engine().LoadScene(kNextScene);
  Step();

  EXPECT_EQ(foundEarlier, std::vector<bool>{false});
  EXPECT_EQ(foundLater, std::vector<bool>{true});
  EXPECT_EQ(RootNames(), std::vector<std::string>{"A"});
}

}  // namespace
}  // namespace kc
