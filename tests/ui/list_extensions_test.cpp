/*
 * Tests list helpers for shuffling, removing, swapping, cloning and random picking, then the
 * scripted generator those tests rely on. Where a helper draws a number, a test queues the values
 * first and afterwards compares both the list and the recorded bounds, so a wrong range shows even
 * if the outcome happens to fit. One test takes a seeded generator instead and judges the spread
 * of many shuffles. Empty lists are expected to give the element type's empty value, 0 or a null
 * pointer.
 */
#include "ui/list_extensions.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/core/random.h"
#include "support/scripted_random.h"

namespace kc {
namespace {

using Bounds = std::vector<std::pair<int, int>>;

class ListExtensionsTest : public ::testing::Test {
 protected:
  void QueueInts(std::initializer_list<int> values) {
    for (int value : values) rng.QueueInt(value);
  }

  // GoogleTest makes a new fixture object for each test, so queued values and recorded draws do
  // not carry over.
  ScriptedRandom rng;
};

// --- Shuffle -----------------------------------------------------------------

TEST_F(ListExtensionsTest, ShuffleOfEmptyOrSingleListDrawsNothing) {
  std::vector<int> empty;
  std::vector<int> single{7};

  ListExtensions::Shuffle(empty, rng);
  ListExtensions::Shuffle(single, rng);

  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(single, std::vector<int>{7});
  // The generator records a draw even when it fails, so an empty record proves that none was asked
  // for.
  EXPECT_TRUE(rng.intDraws.empty());
}

struct TwoElementShuffle {
  const char* name;
  // The index that trades places with the last element: 0 swaps the two, 1 swaps the last with
  // itself.
  int draw;
  std::vector<int> expected;
};

// GoogleTest finds this through the row's own namespace and prints the name in place of the raw
// bytes.
void PrintTo(const TwoElementShuffle& row, std::ostream* out) { *out << row.name; }

class ListExtensionsTwoElementShuffle : public ::testing::TestWithParam<TwoElementShuffle> {};

TEST_P(ListExtensionsTwoElementShuffle, DrawsOnceOverBothPlaces) {
  ScriptedRandom rng;
  rng.QueueInt(GetParam().draw);
  std::vector<int> list{1, 2};

  ListExtensions::Shuffle(list, rng);

  EXPECT_EQ(list, GetParam().expected);
  // The upper bound is excluded, so {0, 2} covers indexes 0 and 1.
  EXPECT_EQ(rng.intDraws, (Bounds{{0, 2}}));
}

INSTANTIATE_TEST_SUITE_P(Table, ListExtensionsTwoElementShuffle,
                         ::testing::Values(TwoElementShuffle{"DrawZeroSwaps", 0, {2, 1}},
                                           TwoElementShuffle{"DrawOneKeeps", 1, {1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListExtensionsTest, ShuffleOfFiveSwapsFromTheEndWithShrinkingBounds) {
  std::vector<std::string> list{"a", "b", "c", "d", "e"};
  // One value for each place from the last down to the second. A fifth draw would find the queue
  // empty and fail the test.
  QueueInts({1, 0, 2, 0});

  ListExtensions::Shuffle(list, rng);

  // n=5 k=1: a e c d b    n=4 k=0: d e c a b
  // n=3 k=2: unchanged    n=2 k=0: e d c a b
  EXPECT_EQ(list, (std::vector<std::string>{"e", "d", "c", "a", "b"}));
  EXPECT_EQ(rng.intDraws, (Bounds{{0, 5}, {0, 4}, {0, 3}, {0, 2}}));
}

TEST(ListExtensionsSeededShuffle, GivesEveryOrderOfFourAboutEquallyOften) {
  // The fixed seed makes the run repeatable, so the statistical check below does not pass one time
  // and fail the next.
  SeededRandom rng(7);
  constexpr int kRuns = 4800;
  std::map<std::vector<int>, int> seen;
  for (int run = 0; run < kRuns; ++run) {
    std::vector<int> list{0, 1, 2, 3};
    ListExtensions::Shuffle(list, rng);
    ++seen[list];
  }

  // Anything other than the 24 orders means elements were lost or duplicated.
  ASSERT_EQ(seen.size(), 24u);
  // 4800 / 24 = 200 runs for each order. An order seen 220 times adds 20 * 20 / 200 = 2 to the
  // sum.
  const double expected = kRuns / 24.0;
  double chiSquare = 0;
  // next_permutation has to start from the sorted order to pass through all 24 before it returns
  // false.
  std::vector<int> order{0, 1, 2, 3};
  do {
    // For an order that is absent, at throws and fails the test, where [] would quietly add a zero
    // count.
    const double gap = seen.at(order) - expected;
    chiSquare += gap * gap / expected;
  } while (std::next_permutation(order.begin(), order.end()));
  // 49.7 is the 0.1% critical value for 23 degrees of freedom. Drawing over the
  // whole list at every step scores in the thousands at this sample size.
  EXPECT_LT(chiSquare, 49.7);
}

// --- Pop ---------------------------------------------------------------------

TEST(ListExtensionsPop, AtCountMissesAndKeepsTheList) {
  std::vector<int> list{4, 5, 6};

  // Index 3 is one past the end. The list holds no 0, so the 0 returned can only be the empty
  // value.
  EXPECT_EQ(ListExtensions::Pop(list, 3), 0);
  EXPECT_EQ(list, (std::vector<int>{4, 5, 6}));
}

TEST(ListExtensionsPop, AtLastIndexMatchesPopLast) {
  std::vector<int> popped{4, 5, 6};
  // A copy of its own, since both calls below remove an element.
  std::vector<int> poppedLast = popped;

  EXPECT_EQ(ListExtensions::Pop(popped, 2), ListExtensions::PopLast(poppedLast));
  EXPECT_EQ(popped, poppedLast);
  EXPECT_EQ(popped, (std::vector<int>{4, 5}));
}

TEST(ListExtensionsPop, FromTheMiddleClosesTheGap) {
  std::vector<int> list{4, 5, 6};

  EXPECT_EQ(ListExtensions::Pop(list, 1), 5);
  EXPECT_EQ(list, (std::vector<int>{4, 6}));
}

TEST(ListExtensionsPop, NegativeIndexThrowsAndKeepsTheList) {
  std::vector<int> list{4, 5, 6};

  // An index at the count is a quiet miss, but a negative one throws, and it must do so before the
  // list is touched.
  EXPECT_THROW(ListExtensions::Pop(list, -1), std::out_of_range);
  EXPECT_EQ(list, (std::vector<int>{4, 5, 6}));
}

TEST(ListExtensionsEnds, FirstLastAndTheirPopsOnAFilledList) {
  std::vector<int> list{4, 5, 6};
  EXPECT_EQ(ListExtensions::First(list), 4);
  EXPECT_EQ(ListExtensions::Last(list), 6);
  // A size of 3 shows that First and Last only read.
  EXPECT_EQ(list.size(), 3u);

  EXPECT_EQ(ListExtensions::PopFirst(list), 4);
  EXPECT_EQ(list, (std::vector<int>{5, 6}));
  EXPECT_EQ(ListExtensions::PopLast(list), 6);
  EXPECT_EQ(list, std::vector<int>{5});
}

// --- SwitchPlaces ------------------------------------------------------------

struct SwitchCase {
  const char* name;
  int indexOne;
  int indexTwo;
  std::vector<int> expected;
};

void PrintTo(const SwitchCase& row, std::ostream* out) { *out << row.name; }

class ListExtensionsSwitchPlaces : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(ListExtensionsSwitchPlaces, GivesThisOrder) {
  std::vector<int> list{1, 2, 3, 4};

  ListExtensions::SwitchPlaces(list, GetParam().indexOne, GetParam().indexTwo);

  EXPECT_EQ(list, GetParam().expected);
}

// With four elements the valid indexes are 0 to 3. A -1 or a 4 in either argument leaves the list
// as it was, without a throw.
INSTANTIATE_TEST_SUITE_P(
    Table, ListExtensionsSwitchPlaces,
    ::testing::Values(SwitchCase{"SameIndex", 2, 2, {1, 2, 3, 4}},
                      SwitchCase{"FirstNegative", -1, 0, {1, 2, 3, 4}},
                      SwitchCase{"SecondNegative", 0, -1, {1, 2, 3, 4}},
                      SwitchCase{"SecondAtCount", 0, 4, {1, 2, 3, 4}},
                      SwitchCase{"FirstAtCount", 4, 0, {1, 2, 3, 4}},
                      SwitchCase{"EndsSwap", 0, 3, {4, 2, 3, 1}},
                      SwitchCase{"NeighboursSwapEitherWayRound", 2, 1, {1, 3, 2, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Empty lists -------------------------------------------------------------

TEST_F(ListExtensionsTest, EmptyListGivesTheEmptyValueAndDrawsNothing) {
  std::vector<int> list;

  EXPECT_EQ(ListExtensions::First(list), 0);
  EXPECT_EQ(ListExtensions::Last(list), 0);
  EXPECT_EQ(ListExtensions::PopFirst(list), 0);
  EXPECT_EQ(ListExtensions::PopLast(list), 0);
  // Nothing is queued, so a draw over the empty range would itself fail the test.
  EXPECT_EQ(ListExtensions::PickRandom(list, rng), 0);
  EXPECT_EQ(ListExtensions::PopRandom(list, rng), 0);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(rng.intDraws.empty());

  // The empty value follows the element type: a null pointer here, where int gave 0.
  std::vector<const std::string*> pointers;
  EXPECT_EQ(ListExtensions::PopRandom(pointers, rng), nullptr);
}

// --- Clone -------------------------------------------------------------------

TEST(ListExtensionsClone, ReorderingTheCloneLeavesTheSource) {
  const std::vector<int> source{1, 2, 3};
  std::vector<int> clone = ListExtensions::Clone(source);
  EXPECT_EQ(clone, source);

  // If the clone shared its storage with the source, this swap would show in both.
  ListExtensions::SwitchPlaces(clone, 0, 2);

  EXPECT_EQ(clone, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(source, (std::vector<int>{1, 2, 3}));
}

TEST(ListExtensionsClone, OfPointersSharesTheObjects) {
  std::string cat = "cat";
  std::string dog = "dog";
  const std::vector<std::string*> source{&cat, &dog};

  const std::vector<std::string*> clone = ListExtensions::Clone(source);

  // This compares addresses, not text. Since the clone holds the same pointers, a write through it
  // is seen through the source.
  EXPECT_EQ(clone, source);
  *clone[0] = "lion";
  EXPECT_EQ(*source[0], "lion");
}

// --- Random picks ------------------------------------------------------------

TEST_F(ListExtensionsTest, PickRandomGivesTheDrawnElementAndKeepsTheList) {
  const std::vector<int> list{10, 20, 30, 40};
  rng.QueueInt(2);

  EXPECT_EQ(ListExtensions::PickRandom(list, rng), 30);
  EXPECT_EQ(list, (std::vector<int>{10, 20, 30, 40}));
  // Four elements give the bounds {0, 4}, so the last one can be picked too.
  EXPECT_EQ(rng.intDraws, (Bounds{{0, 4}}));
}

TEST_F(ListExtensionsTest, PopRandomRemovesTheDrawnElement) {
  std::vector<int> list{10, 20, 30, 40};
  // Index 1 takes 20 and leaves 10, 30, 40. Index 2 then means 40, though in the full list it was
  // 30.
  QueueInts({1, 2});

  EXPECT_EQ(ListExtensions::PopRandom(list, rng), 20);
  EXPECT_EQ(list, (std::vector<int>{10, 30, 40}));
  // The next draw is over what is left.
  EXPECT_EQ(ListExtensions::PopRandom(list, rng), 40);
  EXPECT_EQ(list, (std::vector<int>{10, 30}));
  EXPECT_EQ(rng.intDraws, (Bounds{{0, 4}, {0, 3}}));
}

// --- The scripted generator itself, since other tests lean on it -------------

TEST(ScriptedRandom, PlaysBackQueuedValuesInOrderAndRecordsBounds) {
  ScriptedRandom rng;
  rng.QueueInt(3);
  rng.QueueInt(-2);
  rng.QueueFloat(0.25f);

  EXPECT_EQ(rng.Range(0, 5), 3);
  EXPECT_EQ(rng.Range(-4, 0), -2);
  // Floats have a queue of their own, so the ints drawn before do not affect this value.
  EXPECT_EQ(rng.Range(0.0f, 1.0f), 0.25f);
  EXPECT_EQ(rng.intDraws, (Bounds{{0, 5}, {-4, 0}}));
  EXPECT_EQ(rng.floatDraws, (std::vector<std::pair<float, float>>{{0.0f, 1.0f}}));
}

TEST(ScriptedRandom, FailsADrawWithNothingQueued) {
  ScriptedRandom rng;
  // The macro wants exactly one failure, with this text. The inner EXPECT_EQ would add a second if
  // the draw gave anything but its lower bound, 2.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(rng.Range(2, 5), 2), "no int queued");
  EXPECT_NONFATAL_FAILURE(rng.Range(0.5f, 1.0f), "no float queued");
}

TEST(ScriptedRandom, FailsAQueuedValueOutsideTheBounds) {
  ScriptedRandom rng;
  rng.QueueInt(5);  // the upper bound is excluded
  rng.QueueInt(1);  // an empty range only gives its lower bound
  rng.QueueFloat(1.5f);

  // A rejected value still leaves the queue, so the next draw meets the 1 and not the 5 again.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(rng.Range(0, 5), 0), "outside Range(0, 5)");
  EXPECT_NONFATAL_FAILURE(rng.Range(3, 3), "outside Range(3, 3)");
  // A stream prints 0.0f as 0 and 1.0f as 1, hence "0f, 1f" in the expected text.
  EXPECT_NONFATAL_FAILURE(rng.Range(0.0f, 1.0f), "outside Range(0f, 1f)");
}

}  // namespace
}  // namespace kc
