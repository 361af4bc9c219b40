// The board's grid for a number of tiles in a space: the shape that shows them
// largest, and pages once the best shape would shrink them below the comfortable
// scale.
#include <gtest/gtest.h>

#include "screens/deck_board_layout.h"

namespace {

const kc::Vec2 kCell{2.5f, 2.3f};
constexpr float kSmallest = 0.75f;
constexpr float kPageBand = 2;

struct FitCase {
  const char* name;
  int tiles;
  kc::Vec2 space;
  int columns, rows, perPage, pages;
  float scale;
  float largest = 1;  // the scale the tiles may grow to
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitBoardTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitBoardTest, PicksTheShapeThatShowsTheTilesLargest) {
  const FitCase& c = GetParam();
  const BoardGrid grid = FitBoard(c.tiles, kCell, {c.space, kPageBand}, kSmallest, c.largest);
  EXPECT_EQ(grid.columns, c.columns);
  EXPECT_EQ(grid.rows, c.rows);
  EXPECT_EQ(grid.perPage, c.perPage);
  EXPECT_EQ(grid.pages, c.pages);
  EXPECT_NEAR(grid.scale, c.scale, 1e-3);
  // Whatever the shape, a page of it fits the space.
  const float height = c.space.y - (grid.pages > 1 ? kPageBand : 0);
  EXPECT_LE(grid.columns * kCell.x * grid.scale, c.space.x + 1e-4f);
  EXPECT_LE(grid.rows * kCell.y * grid.scale, height + 1e-4f);
}

// Spaces: a 1080 x 1920 phone's free band (6.35 x 9.9), the same phone held
// sideways (16.7 x 7.9), and a 320 x 480 phone's (6.27 x 7.9).
INSTANTIATE_TEST_SUITE_P(
    Spaces, FitBoardTest,
    ::testing::Values(FitCase{"EightUpright", 8, {6.35f, 9.9f}, 2, 4, 8, 1, 1},
                      FitCase{"EightSideways", 8, {16.7f, 7.9f}, 4, 2, 8, 1, 1},
                      FitCase{"EightOnASmallPhoneShrinkALittle", 8, {6.27f, 7.9f}, 2, 4, 8, 1, 7.9f / 9.2f},
                      FitCase{"TwelveUprightTakeThreeColumns", 12, {6.35f, 9.9f}, 3, 4, 12, 1, 6.35f / 7.5f},
                      FitCase{"TwentyUprightGoOnPages", 20, {6.35f, 9.9f}, 3, 4, 12, 2, 6.35f / 7.5f},
                      FitCase{"TwentySidewaysTakeSevenColumns", 20, {16.7f, 7.9f}, 7, 3, 20, 1, 16.7f / 17.5f},
                      FitCase{"EightSidewaysGrowUpToTheLargest", 8, {16.7f, 7.9f}, 4, 2, 8, 1, 1.4f, 1.4f},
                      FitCase{"EightUprightGrowOnlyAsFarAsTheSpaceLets", 8, {6.35f, 9.9f}, 2, 4, 8, 1, 9.9f / 9.2f, 1.4f},
                      FitCase{"TwentyUprightGrowingStillGoOnPages", 20, {6.35f, 9.9f}, 3, 4, 12, 2, 6.35f / 7.5f, 1.4f},
                      FitCase{"OneTile", 1, {6.35f, 9.9f}, 1, 1, 1, 1, 1},
                      FitCase{"NoTilesStillGiveAGrid", 0, {6.35f, 9.9f}, 1, 1, 1, 1, 1}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

}  // namespace
