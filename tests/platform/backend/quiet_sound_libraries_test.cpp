// The game in a window on a machine without a sound device: one warning in the log
// and a notice for the grown-ups, and none of OpenAL Soft's or ALSA's own lines.
// SDL's dummy video driver stands in for a display; OpenAL Soft is held to its
// ALSA backend and ALSA given an empty configuration, so no device can be opened
// whatever the machine has.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "support/game_run.h"

namespace kc {
namespace {

TEST(QuietSoundLibrariesTest, WithoutASoundDeviceTheGameSaysSoOnceAndTellsTheGrownUps) {
  test::TempDir dir;
  const auto empty = dir.Path() / "asound.conf";
  std::ofstream(empty) << "";
  const auto trace = dir.Path() / "trace.jsonl";
  const test::ExecutableRun run = test::RunProgram(
      {"--assets", KC_ASSETS_DIR, "--data-dir", (dir.Path() / "data").string(), "--seconds", "1", "--trace",
       trace.string()},
      {.scratch = dir.Path(),
       .environment = "env -u ALSOFT_LOGLEVEL SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=alsa ALSA_CONFIG_PATH=" +
                      test::ShellQuoted(empty.string())});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> lines;
  std::istringstream err(run.err);
  for (std::string line; std::getline(err, line);)
    if (line.rfind("[info]", 0) != 0) lines.push_back(line);
  EXPECT_EQ(lines, std::vector<std::string>{"[warning] No audio device could be opened (OpenAL); the game runs silent"});
  std::vector<std::string> notices;
  for (const auto& e : test::ReadTrace(trace))
    if (e.value("ev", "") == "notice") notices.push_back(e.value("text", ""));
  EXPECT_EQ(notices, std::vector<std::string>{"No sound device was found: the game plays without sound."});
}

}  // namespace
}  // namespace kc
