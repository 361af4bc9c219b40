#pragma once
// Scripted input for unattended runs: a text file of timed pointer events, object
// taps and quit requests, one a line, e.g.
//
//   # open the settings, then leave
//   0.5 tap 0.9 0.95
//   1.2 tap-object Snd: click
//   2 type Grandma
//   2.2 enter
//   2.5 drop photos/grandma.jpg
//   2.6 key Tab
//   2.8 key-down Enter
//   5.8 key-up Enter
//   6 button dpdown
//   6.5 stick 0.8 -0.1
//   7 stick 0 0
//   7.5 quit
//
// Times are seconds since start; coordinates are viewport fractions 0..1 with the
// origin lower left; a `stick` line puts the gamepad's left stick at X, Y (-1..1,
// right and up), where it stays until the next. `#` starts a comment, so object names cannot contain one.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kc::app {

struct ScriptEvent {
  enum class Kind { Down, Move, Up, Tap, TapObject, Type, Enter, Drop, Key, KeyDown, KeyUp, Button, Stick, Quit, Kill };

  double time = 0;
  Kind kind = Kind::Down;
  float x = 0, y = 0;      // pointer events and the stick only
  // TapObject: the object; Type: the text typed; Drop: the file's path; Key, KeyDown,
  // KeyUp: the key's name (platform/input/keys.h); Button: the gamepad button's
  std::string objectName;
  int line = 0;            // 1-based line in the script, for messages

  friend bool operator==(const ScriptEvent&, const ScriptEvent&) = default;
};

// "file:line: message", without a trailing newline.
struct ScriptError {
  std::string message;
};

// The events sorted by time, those with equal times in file order.
using ScriptParseResult = std::variant<std::vector<ScriptEvent>, ScriptError>;

// `fileName` only labels error messages.
ScriptParseResult ParseInputScript(const std::string& text, const std::string& fileName);
ScriptParseResult LoadInputScript(const std::string& path);

// A time in seconds as scripts and the command line write it: a finite,
// non-negative decimal number such as "2", "0.25" or "1e-3".
std::optional<double> ParseSeconds(std::string_view text);

// Hands out scripted events as frame time passes, each exactly once.
class ScriptPlayer {
 public:
  // `events` sorted by time, as ParseInputScript returns them.
  explicit ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

  // Every event not taken yet whose time is at most `now`, in order.
  std::vector<ScriptEvent> TakeDue(double now);

 private:
  std::vector<ScriptEvent> events_;
  std::size_t next_ = 0;
};

}  // namespace kc::app
