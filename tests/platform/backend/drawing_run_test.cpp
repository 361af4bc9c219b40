// The built executable drawing: headless screenshots, and the window on SDL's
// offscreen driver. The fixture scene (tests/fixtures/render) has a camera at
// (0, 0, -10) showing 10 units in height over a cream background, a blue square of
// 4 units at (-0.5, 0.5, 1) and, in front of it, a red one at (0.5, -0.5, 0).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "support/game_run.h"
#include "support/picture_file.h"

namespace {

namespace fs = std::filesystem;

const std::string kRenderAssets = KC_TEST_FIXTURES "/render";

using kc::test::Picture;
using kc::test::ReadPicture;

class DrawingRunTest : public ::testing::Test {
 protected:
  struct RunResult {
    int exitCode = -1;
    std::string err;
  };

  // Runs the game with `environment` ("NAME=value ..." or an `env` prefix) before it.
  RunResult Run(const std::vector<std::string>& args, const std::string& environment = "") const {
    // The common options come first and the test's own follow. The data folder is the test's
    // temporary one, so runs do not share saved state.
    std::vector<std::string> all{"--assets", kRenderAssets, "--data-dir", dir.Path().string()};
    all.insert(all.end(), args.begin(), args.end());
    const kc::test::ExecutableRun run = kc::test::RunProgram(all, {dir.Path(), "", environment});
    return {run.exitCode, run.err};
  }

  fs::path Shot(const std::string& name) const { return dir.Path() / name; }

  kc::test::TempDir dir;
};

const std::array<int, 3> kCream{240, 230, 200};
const std::array<int, 3> kRed{230, 40, 40};
const std::array<int, 3> kBlue{40, 80, 220};

TEST_F(DrawingRunTest, AHeadlessScreenshotIsAPngOfTheScreenWithTheSceneDrawn) {
  const RunResult run = Run({"--headless", "--screen", "90x160", "--seconds", "0.2", "--screenshot",
                             "0.1:" + Shot("shot.png").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Picture shot = ReadPicture(Shot("shot.png"));
  ASSERT_EQ(shot.width, 90);
  ASSERT_EQ(shot.height, 160);
  // 16 pixels a unit, the world's origin at pixel (45, 80), rows from the top.
  EXPECT_EQ(shot.Colour(0, 0), kCream);
  EXPECT_EQ(shot.Colour(13, 48), kBlue) << "world (-2, 2): only the blue square";
  EXPECT_EQ(shot.Colour(77, 112), kRed) << "world (2, -2): only the red square";
  EXPECT_EQ(shot.Colour(45, 80), kRed) << "world (0, 0): red in front of blue";
}

TEST_F(DrawingRunTest, AScreenshotTheRunEndsBeforeIsReportedAndFailsTheRun) {
  const RunResult run = Run({"--headless", "--screen", "90x160", "--seconds", "0.2", "--screenshot",
                             "0.1:" + Shot("early.png").string(), "--screenshot", "5:" + Shot("late.png").string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("before the screenshot at 5 s"), std::string::npos) << run.err;
  // The failure comes from the late one alone: the screenshot that was due in time is still
  // written.
  EXPECT_TRUE(fs::exists(Shot("early.png")));
  EXPECT_FALSE(fs::exists(Shot("late.png")));
}

TEST_F(DrawingRunTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
  const std::string nowhere = (dir.Path() / "no-such-folder" / "shot.png").string();
  const RunResult run = Run({"--headless", "--screen", "90x160", "--seconds", "0.2", "--screenshot", "0.1:" + nowhere});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
}

TEST_F(DrawingRunTest, WithoutADisplayTheWindowedGameSaysSoInOneLine) {
  // Unsetting all three keeps the result the same on a machine with a desktop or with a video
  // driver already chosen.
  const RunResult run = Run({"--seconds", "0.2"}, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  // A window that cannot open ends with 2, unlike the 1 of a failed screenshot.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST_F(DrawingRunTest, TheWindowedGameRunsOnTheOffscreenDriverAskedForByNameAndSilentWithoutASoundDevice) {
  // OpenAL is told to use a backend that does not exist, so it finds no device.
  const RunResult run = Run({"--seconds", "0.15", "--screenshot", "0.05:" + Shot("window.png").string()},
                            "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=none-such");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Picture shot = ReadPicture(Shot("window.png"));
  ASSERT_EQ(shot.width, 540) << "the default window";
  ASSERT_EQ(shot.height, 960);
  EXPECT_EQ(shot.Colour(0, 0), kCream);
  EXPECT_EQ(shot.Colour(270, 480), kRed);

  std::size_t warnings = 0;
  for (std::size_t at = 0; (at = run.err.find("runs silent", at)) != std::string::npos; ++at) ++warnings;
  EXPECT_EQ(warnings, 1u) << run.err;
}

}  // namespace
