#pragma once
// What the kidcards executable was asked to do, parsed from its command line.
// Parsing never prints or exits: main() decides what to show and which exit code
// to use, and tests can check every outcome directly.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kc::app {

// A rectangle of the screen that no system UI covers, in pixels, origin lower left.
struct SafeArea {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const SafeArea&, const SafeArea&) = default;
};

// Save the frame shown at `time` seconds (the first frame at or after it) to `file`.
struct Screenshot {
  double time = 0;
  std::string file;
  friend bool operator==(const Screenshot&, const Screenshot&) = default;
};

// The defaults are those of a plain windowed start; a headless run without
// --screen uses 1080x1920 instead.
struct Options {
  // Empty means: look for the assets next to the executable, then in the
  // installed data folder (see FindAssetsDir).
  std::string assetsDir;
  // Empty means the platform's per-user preference folder.
  std::string dataDir;
  int screenWidth = 540;
  int screenHeight = 960;
  // The whole screen unless --safe-area says otherwise.
  SafeArea safeArea{0, 0, 540, 960};
  // Seed 0 keeps runs reproducible unless a caller asks for another order.
  std::uint64_t seed = 0;
  bool headless = false;
  // Headless runs advance by exactly 1/fps seconds a frame; a window without vsync
  // is paced to it when it is given (fpsGiven), else to the display's refresh rate.
  int fps = 60;
  bool fpsGiven = false;
  // Quit in an orderly way (saving) after this many seconds.
  std::optional<double> seconds;
  std::optional<std::string> scriptFile;
  std::optional<std::string> traceFile;
  // Headless: a WAV or Ogg Vorbis file heard as the microphone, from its start at each recording.
  std::optional<std::string> microphoneFile;
  // In command-line order.
  std::vector<Screenshot> screenshots;
};

struct HelpRequest {
  std::string text;
};

// `--version`: one line for stdout.
struct VersionRequest {
  std::string text;
};

// One line naming the bad argument and its value, without a trailing newline.
struct CommandLineError {
  std::string message;
};

using ParseResult = std::variant<Options, HelpRequest, VersionRequest, CommandLineError>;

// argv[0] is the program name, as main() receives it.
ParseResult ParseCommandLine(int argc, const char* const* argv);

// A headless run with neither --seconds nor --script would never end: how long it
// runs instead, 10 seconds or a second past its last screenshot; nullopt for a run
// that says itself when it ends (or a windowed one, which the user closes).
std::optional<double> DefaultHeadlessSeconds(const Options& options);

}  // namespace kc::app
