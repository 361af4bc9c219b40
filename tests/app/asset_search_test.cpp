/*
 * Checks how the game finds its content folder, first through FindAssetsDir on made-up install
 * prefixes and then by running the built program. Each parameterised case builds a temporary
 * prefix from the flags of a SearchCase and compares the folder found, or the error text, with
 * what the case expects. The last two tests use the real executable, so it has to be built before
 * they run.
 */
#include "app/asset_search.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "support/case_name.h"
#include "support/game_run.h"

namespace kc::app {
namespace {

namespace fs = std::filesystem;

// Which folders of a prefix hold a game.json; `bin/` always holds the executable.
struct SearchCase {
  const char* name;
  bool besideExecutable;  // bin/assets
  bool installed;         // share/kidcards
  bool emptyBeside;       // bin/assets exists but has no game.json
  const char* expected;   // relative to the prefix; empty for "not found"
};
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class AssetSearch : public ::testing::TestWithParam<SearchCase> {
 protected:
  // Makes `folder` a valid find. The search is expected to go by the presence of game.json, not of
  // the folder alone.
  void Give(const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "game.json") << R"({"firstScene": "main"})";
  }
  test::TempDir prefix;
};

TEST_P(AssetSearch, FindsTheFirstFolderHoldingTheGamesDescription) {
  const SearchCase& c = GetParam();
  const fs::path bin = prefix.Path() / "bin";
  fs::create_directories(bin);
  if (c.besideExecutable) Give(bin / "assets");
  // An existing folder without game.json must not end the search: with `installed` set as well,
  // share/kidcards is the expected answer.
  if (c.emptyBeside) fs::create_directories(bin / "assets");
  if (c.installed) Give(prefix.Path() / "share" / "kidcards");

  std::string error;
  const std::string found = FindAssetsDir(bin.string(), error);

  if (*c.expected) {
    EXPECT_EQ(fs::path(found), prefix.Path() / c.expected);
    EXPECT_EQ(error, "");
  } else {
    EXPECT_EQ(found, "");
    // A failed search has to name both places it tried and the option that sets the folder by
    // hand.
    EXPECT_THAT(error, ::testing::HasSubstr((bin / "assets").string()));
    EXPECT_THAT(error, ::testing::HasSubstr((prefix.Path() / "share" / "kidcards").string()));
    EXPECT_THAT(error, ::testing::HasSubstr("--assets"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, AssetSearch,
    ::testing::Values(SearchCase{"BuildTree", true, false, false, "bin/assets"},
                      SearchCase{"Installed", false, true, false, "share/kidcards"},
                      SearchCase{"BuildTreeBeforeInstalled", true, true, false, "bin/assets"},
                      SearchCase{"FolderWithoutDescriptionIsPassedOver", false, true, true, "share/kidcards"},
                      SearchCase{"NothingFound", false, false, true, ""}),
    test::CaseName{});

// The argument is a path unrelated to the program, so a result built from it would fail.
// fs::equivalent compares the folders themselves, so a different spelling of the same path still
// passes.
TEST(ExecutableDir, IsTheFolderOfTheRunningProgramWhateverArgv0Says) {
  // The test program is built next to the game.
  EXPECT_TRUE(fs::equivalent(ExecutableDir("somewhere/else"), fs::path(KC_EXECUTABLE).parent_path()));
}

TEST(AssetSearchRun, TheBuiltGameStartedFromAnotherFolderFindsItsContentWithoutBeingTold) {
  test::TempDir elsewhere;
  const fs::path trace = elsewhere.Path() / "trace.jsonl";
  const test::ExecutableRun run =
      test::RunProgram({"--headless", "--seconds", "0.5", "--data-dir", elsewhere.Path().string(), "--trace",
                        trace.string()},
                       {elsewhere.Path(), elsewhere.Path(), ""});

  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The exit code alone would not show that content was found; a "scene" event in the trace does.
  // Lines without an "ev" key read as "" and are passed over.
  const auto lines = test::ReadTrace(trace);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l.value("ev", "") == "scene"; }))
      << "no scene was loaded";
}

}  // namespace
}  // namespace kc::app
