// The drawing order, kept or mended from frame to frame, is always the one a
// stable sort of that frame's keys gives: farther first, then by sorting order,
// then in creation order.
#include "platform/backend/sdl/draw_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

namespace kc::sdl {
namespace {

using Key = DrawOrder::Key;

std::vector<std::size_t> Sorted(const std::vector<Key>& keys) {
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (keys[a].z != keys[b].z) return keys[a].z > keys[b].z;
    return keys[a].sortingOrder < keys[b].sortingOrder;
  });
  return order;
}

std::vector<std::size_t> Update(DrawOrder& order, std::vector<Key> keys) { return order.Update(keys); }

TEST(DrawOrderTest, FartherFirstThenSortingOrderThenCreationOrder) {
  DrawOrder order;
  EXPECT_EQ(Update(order, {{1, 0}, {5, 0}, {1, -1}, {5, 0}, {1, 0}}), (std::vector<std::size_t>{1, 3, 2, 0, 4}));
  EXPECT_TRUE(Update(order, {}).empty());
}

// Frames of 300 views at seven depths, each frame changing them in one way; the
// order must match a fresh sort every frame, however it got there.
struct ChangeCase {
  const char* name;
  void (*change)(std::vector<Key>& keys, std::mt19937& random);
  friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class DrawOrderChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(DrawOrderChangeTest, EveryFrameMatchesAFreshSort) {
  std::mt19937 random(7);
  std::vector<Key> keys;
  for (int i = 0; i < 300; ++i) keys.push_back({static_cast<float>(i % 7), (i / 7) % 3});
  DrawOrder order;
  for (int frame = 0; frame < 40; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(Update(order, keys), Sorted(keys));
    GetParam().change(keys, random);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DrawOrderChangeTest,
    ::testing::Values(
        ChangeCase{"NothingChanges", [](std::vector<Key>&, std::mt19937&) {}},
        ChangeCase{"DepthsWobbleInTheirLastBits",  // as a tween between equal ends leaves them
                   [](std::vector<Key>& keys, std::mt19937& random) {
                     for (int n = 0; n < 5; ++n) {
                       float& z = keys[random() % keys.size()].z;
                       z = std::nextafter(z, random() % 2 ? 100.0f : -100.0f);
                     }
                   }},
        ChangeCase{"AFewViewsMoveFarAndSortingOrdersChange",
                   [](std::vector<Key>& keys, std::mt19937& random) {
                     keys[random() % keys.size()].z = static_cast<float>(random() % 9) - 1;
                     keys[random() % keys.size()].sortingOrder = static_cast<int>(random() % 5) - 2;
                   }},
        ChangeCase{"EveryDepthTurnsAround",  // more than mending can do cheaply
                   [](std::vector<Key>& keys, std::mt19937&) {
                     for (Key& k : keys) k.z = 6 - k.z;
                   }},
        ChangeCase{"ViewsComeAndGo",
                   [](std::vector<Key>& keys, std::mt19937& random) {
                     if (random() % 2 && keys.size() > 10) {
                       keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(random() % keys.size()));
                     } else {
                       keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(random() % keys.size()),
                                   {static_cast<float>(random() % 7), 0});
                     }
                   }},
        ChangeCase{"ZerosChangeSign",  // equal depths in other bits
                   [](std::vector<Key>& keys, std::mt19937& random) {
                     for (int n = 0; n < 5; ++n) {
                       float& z = keys[7 * (random() % (keys.size() / 7))].z;
                       z = std::signbit(z) ? 0.0f : -0.0f;
                     }
                   }},
        ChangeCase{"ADepthIsNotANumber",
                   [](std::vector<Key>& keys, std::mt19937& random) {
                     keys[random() % keys.size()].z =
                         random() % 2 ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(random() % 7);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kc::sdl
