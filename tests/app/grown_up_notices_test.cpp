// A problem the grown-ups must act on reaches the screen, not only stderr: a headless
// run of the real game whose data folder cannot be written (its parent is a file, so
// not even root can make it) opens the settings overlay, and the notice is under the
// panel in the screenshot and in the trace, with the detail in the log. A run with a
// good folder shows none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/png_picture.h"
#include "support/case_name.h"
#include "support/deck_media_fixture.h"
#include "support/engine_fixture.h"
#include "support/game_run.h"

namespace kc {
namespace {

namespace fs = std::filesystem;

struct FolderCase {
  const char* name;
  bool writable;
};

class GrownUpNoticesTest : public ::testing::TestWithParam<FolderCase> {};

// Pixels of the notice's pale yellow, which nothing else on the overlay's screen shows.
int NoticePixels(const fs::path& png) {
  RgbaPicture picture;
  std::string error;
  EXPECT_TRUE(DecodePng(test::ReadBytes(png), picture, error)) << error;
  int count = 0;
  for (int i = 0; i < picture.width * picture.height; ++i) {
    const std::uint8_t* p = picture.pixels.get() + i * 4;
    count += p[0] >= 250 && p[1] >= 236 && p[1] <= 250 && p[2] >= 186 && p[2] <= 206;
  }
  return count;
}

TEST_P(GrownUpNoticesTest, AnUnwritableDataFolderIsToldOnTheSettingsOverlay) {
  test::TempDir dir;
  std::ofstream(dir.Path() / "a-file") << "not a folder";
  const fs::path data = GetParam().writable ? dir.Path() / "data" : dir.Path() / "a-file" / "data";
  const fs::path script = dir.Path() / "script.txt", trace = dir.Path() / "trace.jsonl",
                 shot = dir.Path() / "settings.png";
  std::ofstream(script) << "6 tap-object btnStart\n10 tap-object settingsButton\n";
  const test::ExecutableRun run = test::RunProgram(
      {"--headless", "--assets", KC_ASSETS_DIR, "--data-dir", data.string(), "--screen", "540x960", "--trace",
       trace.string(), "--script", script.string(), "--screenshot", "11.5:" + shot.string(), "--seconds", "12"},
      {dir.Path()});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  std::vector<std::string> notices;
  bool overlay = false;
  for (const auto& e : test::ReadTrace(trace)) {
    if (e.value("ev", "") == "notice") notices.push_back(e.value("text", ""));
    if (e.value("ev", "") == "spawn" && e.value("object", "") == "SettingsOverlay") overlay = true;
  }
  EXPECT_TRUE(overlay) << "the overlay opened";
  if (GetParam().writable) {
    EXPECT_TRUE(notices.empty()) << notices.front();
    EXPECT_EQ(NoticePixels(shot), 0);
    return;
  }
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.front(),
            "The game cannot write to its folder " + data.string() + ": settings and your own decks are not kept.");
  EXPECT_NE(run.err.find("data folder " + data.string() + ": cannot create it"), std::string::npos) << run.err;
  // The notice's card under the panel: a good part of the width, a line or two high.
  EXPECT_GT(NoticePixels(shot), 540 * 30) << "no notice in the screenshot";
}

INSTANTIATE_TEST_SUITE_P(Folders, GrownUpNoticesTest,
                         ::testing::Values(FolderCase{"Unwritable", false}, FolderCase{"Writable", true}),
                         test::CaseName{});

}  // namespace
}  // namespace kc
