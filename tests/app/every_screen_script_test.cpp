// The play-through that kidcards_play_bench times at every screen change
// (tests/fixtures/play/every_screen.txt) still reaches what it means to: every
// tap finds its object, three decks are opened (one on the board's second page),
// the settings overlay opens on the board and in a game, and home comes back each
// time. Played headless at the bench's window size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "support/game_run.h"

namespace kc {
namespace {

TEST(EveryScreenScriptTest, EveryTapLandsAndEveryScreenIsVisited) {
  test::TempDir dir;
  const auto trace = dir.Path() / "trace.jsonl";
  const test::ExecutableRun run = test::RunProgram(
      {"--headless", "--assets", KC_ASSETS_DIR, "--data-dir", (dir.Path() / "data").string(), "--screen", "1080x1920",
       "--trace", trace.string(), "--script", KC_TEST_FIXTURES "/play/every_screen.txt", "--seconds", "55"},
      {dir.Path()});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  std::vector<std::string> entered, pressed, decks;
  int misses = 0;
  for (const auto& e : test::ReadTrace(trace)) {
    const std::string ev = e.value("ev", "");
    if (ev == "script-miss") ++misses;
    if (ev == "enter") entered.push_back(e.value("screen", ""));
    if (ev == "button" && e.value("event", "") == "pressed") pressed.push_back(e.value("object", ""));
    if (ev == "store" && e.value("key", "") == "kvPlayDeck-SelectedLevel") decks.push_back(e["value"].get<std::string>());
  }
  EXPECT_EQ(misses, 0);
  EXPECT_EQ(decks, (std::vector<std::string>{"animals", "farm", "weather"}));
  EXPECT_EQ(entered, (std::vector<std::string>{"ScreenStart", "ScreenCategory", "ScreenGame", "ScreenCategory",
                                               "ScreenGame", "ScreenCategory", "ScreenGame", "ScreenCategory"}));
  EXPECT_EQ(std::count(pressed.begin(), pressed.end(), "settingsButton"), 2);
  EXPECT_EQ(std::count(pressed.begin(), pressed.end(), "btn_Close"), 2);
  EXPECT_EQ(pressed.size(), 17u) << "a tap that reached nothing";
}

}  // namespace
}  // namespace kc
