// The drawing, run by run of one texture, against screenshots the renderer made
// copy by copy (tests/fixtures/drawn_screens): headless screenshots are drawn by
// SDL's software renderer, which must give the same pixels. The shipped game's
// screens (splash, start, board, settings over the board and over a game, cards
// with their words, transitions half way) and a scene made to catch what batching
// gets wrong: views of two pictures alternating in depth and overlapping, each in
// its own tint and alpha, mirrored each way, nine-slices stretched and mirrored,
// text between pictures in depth, and a tie in depth decided by sorting order.
// Every view of that scene lies wholly in the view: where one crosses the
// screen's edge, SDL clips a quad's far edge (left + width, computed again) and a
// copy's (the width itself) a float rounding apart and may pick other source
// pixels at that edge.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "support/game_run.h"
#include "support/picture_file.h"

namespace kc {
namespace {

namespace fs = std::filesystem;

const fs::path kReferences = KC_TEST_FIXTURES "/drawn_screens";

// Empty when the two are the same pixel for pixel; else how many differ, where the
// first does and by how much at most.
std::string Difference(const fs::path& drawn, const fs::path& reference) {
  const test::Picture a = test::ReadPicture(drawn), b = test::ReadPicture(reference);
  if (a.width != b.width || a.height != b.height)
    return std::to_string(a.width) + "x" + std::to_string(a.height) + " against " + std::to_string(b.width) + "x" +
           std::to_string(b.height);
  std::size_t differing = 0, first = 0;
  int largest = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    int most = 0;
    for (std::size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(a.rgba[i + c] - b.rgba[i + c]));
    if (most == 0) continue;
    if (differing++ == 0) first = i / 4;
    largest = std::max(largest, most);
  }
  if (differing == 0) return "";
  return std::to_string(differing) + " pixels differ, the first at (" + std::to_string(first % a.width) + ", " +
         std::to_string(first / a.width) + "), by up to " + std::to_string(largest) + " in a channel";
}

TEST(DrawnScreensTest, TheShippedScreensDrawAsTheyDidCopyByCopy) {
  test::TempDir dir;
  const std::vector<std::string> times{"1.0",  "5.0",  "8.0",  "10.0", "14.0", "17.5",
                                       "19.5", "24.0", "29.0", "40.0", "44.5"};
  std::vector<std::string> args{"--headless", "--assets",  KC_ASSETS_DIR, "--data-dir", (dir.Path() / "data").string(),
                                "--screen",   "540x960",   "--script",    KC_TEST_FIXTURES "/play/every_screen.txt",
                                "--seconds",  "45"};
  for (const std::string& t : times) {
    args.push_back("--screenshot");
    args.push_back(t + ":" + (dir.Path() / ("play_at_" + t + ".png")).string());
  }
  const test::ExecutableRun run = test::RunProgram(args, {dir.Path()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const std::string& t : times) {
    const std::string name = "play_at_" + t + ".png";
    EXPECT_EQ(Difference(dir.Path() / name, kReferences / name), "") << name;
  }
}

TEST(DrawnScreensTest, OverlappingTintedMirroredAndSlicedViewsDrawAsTheyDidCopyByCopy) {
  test::TempDir dir;
  const fs::path assets = dir.Path() / "assets";
  fs::copy(KC_TEST_FIXTURES "/batching", assets, fs::copy_options::recursive);
  fs::create_directories(assets / "fonts");
  fs::copy_file(KC_ASSETS_DIR "/fonts/Quicksand-Bold.ttf", assets / "fonts/Quicksand-Bold.ttf");
  const fs::path shot = dir.Path() / "batching_scene.png";
  const test::ExecutableRun run = test::RunProgram(
      {"--headless", "--assets", assets.string(), "--data-dir", (dir.Path() / "data").string(), "--screen", "360x640",
       "--seconds", "0.2", "--screenshot", "0.1:" + shot.string()},
      {dir.Path()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Difference(shot, kReferences / "batching_scene.png"), "");
}

}  // namespace
}  // namespace kc
