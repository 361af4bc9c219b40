/*
 * Checks how the game asks OpenAL Soft for a short mixing period without overriding a choice the
 * user has made. The first two tests take the decision apart: which configuration files apply for
 * a given environment, and whether a file's text sets period_size. The fixture tests then run the
 * whole guard object against the real process environment, which they share with everything else
 * in the process. SetUp therefore saves the variables before changing them, and TearDown restores
 * them.
 */
#include "platform/backend/sdl/openal_period.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "support/engine_fixture.h"

namespace kc::sdl {
namespace {

namespace fs = std::filesystem;

TEST(OpenAlConfigFilesTest, FollowsTheLibrarysOrderAndDefaults) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::vector<std::string> files;
  };
  // An empty entry in a folder list is skipped: "/a::/b" gives only /b and then /a. Without HOME
  // there is no per-user file at all.
  const Case cases[] = {
      {{{"HOME", "/h"}},
       {"/etc/openal/alsoft.conf", "/etc/xdg/alsoft.conf", "/h/.alsoftrc", "/h/.config/alsoft.conf"}},
      // The first folder listed matters most, so it is read last.
      {{{"HOME", "/h"}, {"XDG_CONFIG_DIRS", "/a::/b"}, {"XDG_CONFIG_HOME", "/c"}},
       {"/etc/openal/alsoft.conf", "/b/alsoft.conf", "/a/alsoft.conf", "/h/.alsoftrc", "/c/alsoft.conf"}},
      {{}, {"/etc/openal/alsoft.conf", "/etc/xdg/alsoft.conf"}},
  };
  for (const Case& c : cases) {
    const auto files = OpenAlConfigFiles([&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(files, c.files);
  }
}

TEST(SetsPeriodSizeTest, SeesOnlyASettingThatIsNotCommentedOut) {
  const std::pair<const char*, bool> cases[] = {
      {"[general]\nperiod_size = 512\n", true},
      {"  PERIOD_SIZE=256   # mine\n", true},
      {"[alsa]\nperiod_size = 512", true},
      {"#period_size = 1024\n", false},
      {"[general]\nperiods = 4\nperiod_sizes = 3\n", false},
      {"", false},
  };
  for (const auto& [text, sets] : cases) {
    std::istringstream in(text);
    EXPECT_EQ(SetsPeriodSize(in), sets) << text;
  }
}

// Points the variables OpenAL Soft's files are found by at an empty folder, and
// puts them back afterwards.
class ShortMixingPeriodTest : public ::testing::Test {
 protected:
  // The file under /etc has a fixed path that no variable can redirect, so a period set there can
  // only skip the test. Skipping happens before anything is saved, which leaves TearDown with an
  // empty map and nothing to restore.
  void SetUp() override {
    std::ifstream system("/etc/openal/alsoft.conf");
    if (system && SetsPeriodSize(system)) GTEST_SKIP() << "this machine's /etc/openal/alsoft.conf sets period_size";
    for (const char* name : {"ALSOFT_CONF", "HOME", "XDG_CONFIG_DIRS", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      // An unset variable is kept as nullopt, distinct from an empty one, so that TearDown can
      // unset it again.
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    unsetenv("ALSOFT_CONF");
    setenv("HOME", folder_.Path().c_str(), 1);
    // Unsetting this one would bring back the default /etc/xdg, so it names a folder that does not
    // exist yet.
    setenv("XDG_CONFIG_DIRS", (folder_.Path() / "system").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  test::TempDir folder_;
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(ShortMixingPeriodTest, HandsOverTheGamesPeriodWhileAliveAndLeavesNothingBehind) {
  std::string file;
  {
    const ShortMixingPeriod period;
    ASSERT_TRUE(period.Applied());
    ASSERT_NE(std::getenv("ALSOFT_CONF"), nullptr);
    // Copied out, because the path is still needed once the object has gone and the variable with
    // it.
    file = std::getenv("ALSOFT_CONF");
    EXPECT_EQ(Read(file), ShortPeriodConfig());
    std::istringstream config(ShortPeriodConfig());
    EXPECT_TRUE(SetsPeriodSize(config));
  }
  EXPECT_EQ(std::getenv("ALSOFT_CONF"), nullptr);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(ShortMixingPeriodTest, KeepsTheUsersOwnConfiguration) {
  const fs::path own = folder_.Path() / "own.conf";
  // This file sets no period_size: naming a file in ALSOFT_CONF is enough to keep the game's
  // period out.
  std::ofstream(own) << "[general]\nperiods = 2\n";
  {
    setenv("ALSOFT_CONF", own.c_str(), 1);
    const ShortMixingPeriod period;
    EXPECT_FALSE(period.Applied());
    EXPECT_EQ(std::string(std::getenv("ALSOFT_CONF")), own.string());
  }
  EXPECT_EQ(std::string(std::getenv("ALSOFT_CONF")), own.string());
  unsetenv("ALSOFT_CONF");

  // A period chosen in any file the library reads, here the user's ~/.alsoftrc or a
  // system folder, is theirs to keep.
  for (const fs::path& chosen : {folder_.Path() / ".alsoftrc", folder_.Path() / "system" / "alsoft.conf"}) {
    fs::create_directories(chosen.parent_path());
    std::ofstream(chosen) << "[general]\nperiod_size = 2048\n";
    const ShortMixingPeriod period;
    EXPECT_FALSE(period.Applied()) << chosen;
    EXPECT_EQ(std::getenv("ALSOFT_CONF"), nullptr);
    // Removed so that the next pass, and the last check below, see no leftover setting.
    fs::remove(chosen);
  }
  EXPECT_TRUE(ShortMixingPeriod().Applied());
}

}  // namespace
}  // namespace kc::sdl
