/*
 * Turns the argument list into one of four results: options, help text, version text or a one-line
 * error. CLI11 writes the two folders and the headless flag straight into Options and leaves the
 * other values as text in RawArguments. BuildOptions converts that text through the helpers above
 * it, which throw BadArgument at the first bad value. ParseCommandLine catches that along with
 * CLI11's own exceptions, so both kinds of error end as the same result. DefaultHeadlessSeconds
 * works afterwards, on finished options.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include <CLI/CLI.hpp>

#include "app/input_script.h"
#include "app/version.h"

namespace kc::app {
namespace {

// Headless runs exist for screenshots and automated play, so they render at the
// size of a full-HD portrait phone rather than the small desktop window.
constexpr int kHeadlessScreenWidth = 1080;
constexpr int kHeadlessScreenHeight = 1920;
// The --fps error message and help text spell this limit out, so they change with it.
constexpr int kMaxFps = 1000;

constexpr const char* kScriptHelp =
    "An input script holds one event a line: \"T down X Y\", \"T move X Y\", \"T up X Y\",\n"
    "\"T tap X Y\", \"T tap-object NAME\", \"T type TEXT\", \"T enter\", \"T drop PATH\", \"T key NAME\",\n"
    "\"T key-down NAME\", \"T key-up NAME\", \"T button NAME\" (a gamepad's), \"T stick X Y\" (its left\n"
    "stick, held there, X and Y from -1 to 1, right and up), \"T quit\" or \"T kill\".\n"
    "T is seconds since start; X and Y run from 0 to 1 across the view, origin lower left; # starts a comment.";

// Values CLI11 only collects as text: each is checked by hand so that an error can
// say what the option expects and what it got.
struct RawArguments {
  // Whether one of these was given is asked of CLI11 by count, so an empty text is not mistaken
  // for a missing option.
  std::string screen, safeArea, seed, fps, seconds, script, trace, microphone;
  std::vector<std::string> screenshots;
};

// Thrown by the helpers below and caught in ParseCommandLine, which turns it into a
// CommandLineError.
struct BadArgument {
  std::string message;
};

// Adds the quotes only; control characters inside are escaped later, when OneLine gets the whole
// message.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// An error is one line, whatever the argument it quotes holds: control characters
// are written as escapes ("\n", "\x1b").
std::string OneLine(std::string_view text) {
  std::string line;
  // Unsigned, so that the bytes of UTF-8 text, 0x80 and up, do not turn negative and pass for
  // control characters; they are copied unchanged.
  for (unsigned char c : text) {
    if (c == '\n') {
      line += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      // The high four bits pick the first digit and the low four the second: 0x1b gives kHex[1]
      // and kHex[11], so "\x1b".
      line += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    } else {
      line += static_cast<char>(c);
    }
  }
  return line;
}

// Since this never returns, callers can use an optional's value right after the check that calls
// it.
[[noreturn]] void Reject(std::string_view option, std::string_view expected, std::string_view value) {
  throw BadArgument{std::string(option) + ": expected " + std::string(expected) + ", got " + Quoted(value)};
}

// The whole text must be the number: "12px" stops at the "p" and is refused, as are an empty text,
// a leading space or plus sign, and a value too large for the type.
template <typename Integer>
std::optional<Integer> ParseInteger(std::string_view text) {
  Integer value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Empty parts are kept, so "1,,2" gives three and an empty text gives one; callers rely on the
// count to spot a wrong shape. The parts are views into `text`, whose characters must outlive
// them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t at; (at = text.find(separator)) != std::string_view::npos; text.remove_prefix(at + 1)) {
    parts.push_back(text.substr(0, at));
  }
  parts.push_back(text);
  return parts;
}

void ApplyScreen(const std::string& value, Options& options) {
  constexpr const char* kExpected = "WxH with positive integers";
  const std::vector<std::string_view> parts = Split(value, 'x');
  if (parts.size() != 2) Reject("--screen", kExpected, value);
  const std::optional<int> width = ParseInteger<int>(parts[0]);
  const std::optional<int> height = ParseInteger<int>(parts[1]);
  // "540x" still splits into two parts; the empty second one fails to parse and is refused here.
  // The options change only once both numbers are good.
  if (!width || !height || *width <= 0 || *height <= 0) Reject("--screen", kExpected, value);
  options.screenWidth = *width;
  options.screenHeight = *height;
}

void ApplySafeArea(const std::string& value, Options& options) {
  constexpr const char* kExpected = "X,Y,W,H in pixels with X,Y >= 0 and W,H > 0";
  const std::vector<std::string_view> parts = Split(value, ',');
  if (parts.size() != 4) Reject("--safe-area", kExpected, value);
  int numbers[4];
  for (int i = 0; i < 4; ++i) {
    const std::optional<int> number = ParseInteger<int>(parts[i]);
    if (!number) Reject("--safe-area", kExpected, value);
    numbers[i] = *number;
  }
  const SafeArea area{numbers[0], numbers[1], numbers[2], numbers[3]};
  if (area.x < 0 || area.y < 0 || area.w <= 0 || area.h <= 0) Reject("--safe-area", kExpected, value);
  // Widened so that huge values cannot overflow into a false fit.
  const bool fits = std::int64_t{area.x} + area.w <= options.screenWidth &&
                    std::int64_t{area.y} + area.h <= options.screenHeight;
  // Touching the edge is allowed: on a 1080x1920 screen "0,100,1080,1820" fits, as 100 + 1820 is
  // 1920, while a height of 1821 does not.
  if (!fits) {
    throw BadArgument{"--safe-area: " + Quoted(value) + " does not lie within the " +
                      std::to_string(options.screenWidth) + "x" + std::to_string(options.screenHeight) +
                      " screen"};
  }
  options.safeArea = area;
}

Screenshot ParseScreenshot(const std::string& value) {
  const std::size_t colon = value.find(':');
  // Only the first colon separates: file names may hold more.
  const std::optional<double> time =
      colon == std::string::npos ? std::nullopt : ParseSeconds(std::string_view(value).substr(0, colon));
  // With no colon `time` is empty, so the test ends before `colon + 1` is worked out from npos.
  // "3:" is refused because no file name follows.
  if (!time || colon + 1 == value.size()) {
    Reject("--screenshot", "T:FILE with T a non-negative number of seconds", value);
  }
  // "2.5:a:b.png" gives the time 2.5 and the file "a:b.png".
  return Screenshot{*time, value.substr(colon + 1)};
}

// Turns what CLI11 collected into Options, in the order that later checks need:
// the safe area is judged against the final screen size.
Options BuildOptions(const CLI::App& app, const RawArguments& raw, Options options) {
  // An explicit --screen wins over the headless size. The headless flag can be read here because
  // CLI11 stored it during the parse.
  if (app.count("--screen")) {
    ApplyScreen(raw.screen, options);
  } else if (options.headless) {
    options.screenWidth = kHeadlessScreenWidth;
    options.screenHeight = kHeadlessScreenHeight;
  }
  // The default area in Options matches only the default screen, so it is reset to the size just
  // settled before --safe-area may narrow it.
  options.safeArea = SafeArea{0, 0, options.screenWidth, options.screenHeight};
  if (app.count("--safe-area")) ApplySafeArea(raw.safeArea, options);

  if (app.count("--seed")) {
    const std::optional<std::uint64_t> seed = ParseInteger<std::uint64_t>(raw.seed);
    if (!seed) Reject("--seed", "an unsigned 64-bit integer", raw.seed);
    options.seed = *seed;
  }
  if (app.count("--fps")) {
    const std::optional<int> fps = ParseInteger<int>(raw.fps);
    if (!fps || *fps < 1 || *fps > kMaxFps) Reject("--fps", "a whole number from 1 to 1000", raw.fps);
    options.fps = *fps;
    // Tells an explicit --fps 60 from the default of 60.
    options.fpsGiven = true;
  }
  if (app.count("--seconds")) {
    const std::optional<double> seconds = ParseSeconds(raw.seconds);
    if (!seconds || *seconds <= 0) Reject("--seconds", "a positive number of seconds", raw.seconds);
    options.seconds = *seconds;
  }
  if (app.count("--script")) options.scriptFile = raw.script;
  if (app.count("--trace")) options.traceFile = raw.trace;
  if (app.count("--microphone")) {
    if (!options.headless) Reject("--microphone", "--headless beside it (a window records from the real one)", raw.microphone);
    options.microphoneFile = raw.microphone;
  }
  for (const std::string& screenshot : raw.screenshots) options.screenshots.push_back(ParseScreenshot(screenshot));

  // Left over are arguments CLI11 did not recognise; the first is the one to fix.
  const std::vector<std::string> extras = app.remaining();
  // Looked at last, so a bad value for a known option is reported before a stray argument.
  if (!extras.empty()) {
    const std::string& first = extras.front();
    // A leading dash decides the wording: "--foo" is an unknown option, "foo" an unexpected
    // argument.
    throw BadArgument{(first.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") + Quoted(first)};
  }
  return options;
}

}  // namespace

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  CLI::App app{"Picture flash cards for young children.", "kidcards"};
  app.footer(kScriptHelp);
  // Collected rather than rejected by CLI11, so the message can quote the argument.
  app.allow_extras();

  Options options;
  // CLI11 keeps references to the fields of `options` and `raw` and fills them during the parse,
  // so both must outlive it. Fields whose option is absent keep their defaults.
  RawArguments raw;
  app.set_version_flag("--version", std::string("kidcards ") + kVersion, "Print the version and exit");
  app.add_option("--assets", options.assetsDir,
                 "Folder holding the game's assets (default: next to the program, then its share/kidcards)")
      ->type_name("DIR");
  app.add_option("--data-dir", options.dataDir,
                 "Folder for the stored settings and your own decks (default: the per-user data folder)")
      ->type_name("DIR");
  app.add_option("--screen", raw.screen,
                 "Screen size: the window's in points, a headless run's in pixels (default: 540x960 "
                 "windowed, 1080x1920 headless)")
      ->type_name("WxH");
  app.add_option("--safe-area", raw.safeArea,
                 "Part of the screen no system UI covers, pixels from the lower left (default: all)")
      ->type_name("X,Y,W,H");
  app.add_option("--seed", raw.seed, "Seed of the random generator (default: 0)")->type_name("N");
  app.add_flag("--headless", options.headless, "Run without a window, advancing a fixed 1/fps a frame");
  app.add_option("--fps", raw.fps, "Frames per second, 1 to 1000: a headless run's fixed step (default: 60); a window's pace where its present does not wait for the display (default: the display's refresh rate)")
      ->type_name("N");
  app.add_option("--seconds", raw.seconds,
                 "Quit in an orderly way after S seconds (headless without it or a script: 10)")
      ->type_name("S");
  app.add_option("--script", raw.script, "Play the input events in FILE")->type_name("FILE");
  app.add_option("--trace", raw.trace, "Write the trace of observable events to FILE")->type_name("FILE");
  app.add_option("--microphone", raw.microphone, "Headless: hear the WAV or Ogg Vorbis FILE as the microphone")
      ->type_name("FILE");
  // Each --screenshot takes one value. Otherwise a list option would also swallow the words after
  // it, and a stray argument would be read as another screenshot.
  app.add_option("--screenshot", raw.screenshots, "Save the frame at T seconds to FILE; may repeat")
      ->type_name("T:FILE")
      ->allow_extra_args(false);

  // CLI11's help and version requests are themselves ParseErrors, so their handlers must stand
  // before the general one, or --help would come back as an error.
  try {
    app.parse(argc, argv);
    // Stays inside the try, since BadArgument is thrown from here. The options can be moved
    // because the parse is over and `app` is only asked for counts and leftovers.
    return BuildOptions(app, raw, std::move(options));
  } catch (const CLI::CallForHelp&) {
    return HelpRequest{app.help()};
  } catch (const CLI::CallForVersion&) {
    return VersionRequest{std::string("kidcards ") + kVersion + "\n"};
  } catch (const CLI::ParseError& error) {
    return CommandLineError{OneLine(error.what())};
  } catch (const BadArgument& error) {
    return CommandLineError{OneLine(error.message)};
  }
}

std::optional<double> DefaultHeadlessSeconds(const Options& options) {
  if (!options.headless || options.seconds || options.scriptFile) return std::nullopt;
  double seconds = 10;
  // Shots at 3 and 12.5 seconds give max(10, 4) = 10, then max(10, 13.5) = 13.5.
  for (const Screenshot& shot : options.screenshots) seconds = std::max(seconds, shot.time + 1);
  return seconds;
}

}  // namespace kc::app
