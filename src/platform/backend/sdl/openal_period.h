#pragma once
// OpenAL Soft 1.19 takes its mixing period from its configuration files and ignores
// the context's ALC_REFRESH; left alone it mixes 1,024 frames at a time (23 ms at
// 44.1 kHz), so a sound would start up to that long after its frame. Unless the user
// has chosen a period themselves (ALSOFT_CONF names a file of theirs, or one of the
// files OpenAL Soft reads sets period_size), ShortMixingPeriod hands it a
// configuration of the game's own for as long as the device is being opened.
#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace kc::sdl {

// 10 ms at 44.1 kHz, near the period the context's ALC_REFRESH of 100 Hz asks for.
// OpenAL Soft 1.19 rounds a period up to a multiple of 4 frames (441 would mix 444).
constexpr int kShortPeriodFrames = 440;

// What a variable of the environment holds; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The files OpenAL Soft 1.19 reads its settings from before ALSOFT_CONF, in its order.
std::vector<std::string> OpenAlConfigFiles(const EnvironmentLookup& environment);
// Whether a configuration file sets the mixing period (in any block).
bool SetsPeriodSize(std::istream& config);
// The configuration the game hands OpenAL Soft.
std::string ShortPeriodConfig();

// While alive (from before the first OpenAL call until the device is open),
// ALSOFT_CONF names a temporary file with ShortPeriodConfig(), unless the user
// has configured OpenAL themselves; afterwards the environment is as it was.
class ShortMixingPeriod {
 public:
  ShortMixingPeriod();
  ~ShortMixingPeriod();
  ShortMixingPeriod(const ShortMixingPeriod&) = delete;
  ShortMixingPeriod& operator=(const ShortMixingPeriod&) = delete;

  // Whether the game's configuration is in effect.
  bool Applied() const { return !file_.empty(); }

 private:
  std::string file_;
};

}  // namespace kc::sdl
