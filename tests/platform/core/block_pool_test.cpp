// Components of a class come from the scene's pool for that class: those made one
// after another lie side by side whatever else is made between them, each on a
// line of its own; blocks given back are used again, and a reference that outlives
// the scene still lets go of its block safely.
#include "platform/core/block_pool.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/render/sprite_view.h"
#include "support/engine_fixture.h"
#include "support/memory_map.h"

namespace kc {
namespace {

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

class BlockPoolTest : public test::EngineTest {
 protected:
  // Objects each with a view and a box, made in turn, as a screen's are.
  std::vector<SpriteView*> MakeViews(int count) {
    std::vector<SpriteView*> views;
    for (int i = 0; i < count; ++i) {
      SceneObject& o = scene().CreateObject("item");
      views.push_back(o.AddComponent<SpriteView>());
      o.AddComponent<BoxHitArea>();
    }
    return views;
  }
};

TEST_F(BlockPoolTest, AClasssComponentsLieSideBySideEachOnItsOwnLine) {
  // More than one slab's worth, so the step from one slab to the next is crossed.
  const std::vector<SpriteView*> views = MakeViews(200);
  std::vector<std::ptrdiff_t> steps;
  for (std::size_t i = 0; i < views.size(); ++i) {
    EXPECT_EQ(Address(views[i]) % 64, 0u) << "view " << i;
    if (i > 0) steps.push_back(static_cast<std::ptrdiff_t>(Address(views[i]) - Address(views[i - 1])));
  }
  // Within a slab every step is one block (the view with its counts, in whole
  // lines); a new slab may lie anywhere.
  const std::ptrdiff_t block = steps.front();
  EXPECT_GT(block, static_cast<std::ptrdiff_t>(sizeof(SpriteView)));
  EXPECT_EQ(block % 64, 0);
  int oneBlock = 0;
  for (std::ptrdiff_t step : steps) oneBlock += step == block ? 1 : 0;
  EXPECT_GE(oneBlock, 190) << "the boxes made between them lie elsewhere";
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
TEST_F(BlockPoolTest, EveryClassOfASceneLiesInMemoryOfferedForHugePages) {
  if (!test::KernelHasHugePages()) GTEST_SKIP() << "this kernel has no transparent huge pages";
  SceneObject& o = scene().CreateObject("item");
  const auto* view = o.AddComponent<SpriteView>();
  const auto* box = o.AddComponent<BoxHitArea>();
  EXPECT_EQ(Address(view) / SlabArena::kChunkBytes, Address(box) / SlabArena::kChunkBytes) << "in one chunk";
  for (const void* component : {static_cast<const void*>(view), static_cast<const void*>(box)}) {
    EXPECT_NE(test::MappingFlags(component).find(" hg "), std::string::npos) << test::MappingFlags(component);
  }
}
#endif

TEST_F(BlockPoolTest, BlocksGivenBackAreUsedAgainAndAnEmptiedPoolStartsOver) {
  std::vector<SpriteView*> views = MakeViews(4);
  const std::vector<std::uintptr_t> first{Address(views[0]), Address(views[1]), Address(views[2]), Address(views[3])};

  scene().Destroy(views[1]->GetObject());
  Step();
  EXPECT_EQ(Address(MakeViews(1)[0]), first[1]) << "the freed block is the next one used";

  for (SceneObject* o : scene().Roots()) scene().Destroy(*o);
  Step();
  views = MakeViews(4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Address(views[i]), first[i]) << "in order from the start, view " << i;
}

TEST_F(BlockPoolTest, AWeakReferenceMayOutliveTheScene) {
  // The count block keeps the pool alive: letting go of the reference after the
  // engine is gone gives the block back to a pool that still exists (AddressSanitizer
  // would catch it otherwise).
  std::weak_ptr<Component> kept = MakeViews(1)[0]->shared_from_this();
  Restart();
  EXPECT_TRUE(kept.expired());
  kept.reset();
}

TEST(BlockPool, ServesOneSizeOfBlock) {
  auto pool = std::make_shared<BlockPool>(std::make_shared<SlabArena>());
  void* a = pool->Take(96, 64);
  EXPECT_EQ(Address(a) % 64, 0u);
  void* b = pool->Take(96, 64);
  // Side by side, each block a whole number of its alignment with less than one of
  // them spare.
  const std::uintptr_t step = Address(b) - Address(a);
  EXPECT_EQ(step % 64, 0u);
  EXPECT_GE(step, 96u);
  EXPECT_LT(step, 96u + 64u);
  EXPECT_THROW(pool->Take(256, 64), std::logic_error);
  EXPECT_THROW(pool->Take(96, 16), std::logic_error);
  EXPECT_EQ(pool->Live(), 2u);
  pool->Give(b);
  pool->Give(a);
  EXPECT_EQ(pool->Live(), 0u);
}

}  // namespace
}  // namespace kc
