/*
 * Turns the text of an input script into events sorted by time and hands them out as the run's
 * clock advances. LoadInputScript reads the file and ParseInputScript cuts it into lines;
 * ParseEventLine then takes the time, the event word and the arguments which kEventSyntax gives
 * for that word. A fault on a line is thrown as a LineError and caught in ParseInputScript, which
 * returns it with file and line in place of any events. ScriptPlayer depends on the sorted order,
 * because it stops at the first event that is not yet due.
 */
#include "app/input_script.h"

#include "platform/core/file_io.h"
#include "platform/core/time.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace kc::app {
namespace {

using Kind = ScriptEvent::Kind;

// What follows the event word, which decides how the rest of the line is read.
enum class Arguments { Point, Stick, Name, Key, None };

// One row serves both reading and error messages: ParseEventLine picks the argument rule from it,
// and Shape builds the expected form of the line from the same fields.
struct EventSyntax {
  std::string_view word;
  Kind kind;
  Arguments arguments;
};

// A new event word needs a row here and a case in ScriptedInput::BeforeFrame. Point and Stick are
// read alike and differ only in the lowest value they accept.
constexpr EventSyntax kEventSyntax[] = {
    {"down", Kind::Down, Arguments::Point},
    {"move", Kind::Move, Arguments::Point},
    {"up", Kind::Up, Arguments::Point},
    {"tap", Kind::Tap, Arguments::Point},
    {"tap-object", Kind::TapObject, Arguments::Name},
    {"type", Kind::Type, Arguments::Name},
    {"enter", Kind::Enter, Arguments::None},
    {"drop", Kind::Drop, Arguments::Name},
    {"key", Kind::Key, Arguments::Key},
    {"key-down", Kind::KeyDown, Arguments::Key},
    {"key-up", Kind::KeyUp, Arguments::Key},
    {"button", Kind::Button, Arguments::Key},
    {"stick", Kind::Stick, Arguments::Stick},
    {"quit", Kind::Quit, Arguments::None},
    {"kill", Kind::Kill, Arguments::None},
};


// The carriage return counts as blank because lines are cut at the newline alone, which leaves one
// at the end of each line of a file with Windows line ends.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Removes the next blank-separated word from `rest` and returns it ("" at the end).
std::string_view TakeWord(std::string_view& rest) {
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  std::size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  // The word is a view into the caller's text, and the blank after it stays in `rest` for the next
  // call to skip: "tap 0.9 0.95" returns "tap" and leaves " 0.9 0.95".
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// Plain decimal notation only: no hex, "inf" or "nan", and the same reading
// whatever locale the process runs in.
std::optional<double> ParseNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // This only filters characters. Text such as "1-2" or "1e" passes it and is refused by the
  // stream below.
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
  });
  if (!plain) return std::nullopt;
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  // The number must have been read, with nothing after it, and be finite. "1e999" fails the first
  // test because it overflows, and "1-2" the second because "-2" is left over.
  if (!in || in.peek() != std::char_traits<char>::eof() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The game controller's names for its buttons, as SDL gives them.
bool IsGamepadButton(std::string_view name) {
  constexpr std::string_view kButtons[] = {"a",         "b",          "x",          "y",
                                           "back",      "guide",      "start",      "leftstick",
                                           "rightstick", "leftshoulder", "rightshoulder", "dpup",
                                           "dpdown",    "dpleft",     "dpright"};
  // The match is exact, so "A" is not a button while "a" is. Names are compared without the "pad:"
  // that BeforeFrame adds later.
  return std::find(std::begin(kButtons), std::end(kButtons), name) != std::end(kButtons);
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Gives the form of a line for an error message, with T for the time: "T tap X Y", "T drop PATH"
// or "T quit", quotes included.
std::string Shape(const EventSyntax& syntax) {
  std::string shape = "T " + std::string(syntax.word);
  if (syntax.arguments == Arguments::Point || syntax.arguments == Arguments::Stick) shape += " X Y";
  if (syntax.arguments == Arguments::Key) shape += " NAME";
  if (syntax.arguments == Arguments::Name) {
    shape += syntax.kind == Kind::Type ? " TEXT" : syntax.kind == Kind::Drop ? " PATH" : " NAME";
  }
  return Quoted(shape);
}

// Thrown for the first fault on a line; caught once and labelled with file and line.
struct LineError {
  std::string message;
};

// Both bounds are allowed values. The message picks "-1" or "0" by the sign of `least`, so it is
// right only for the two limits in use, -1 for the stick and 0 for the pointer.
float ParseCoordinate(std::string_view axis, std::string_view word, double least = 0) {
  const std::optional<double> value = ParseNumber(word);
  if (!value) throw LineError{std::string(axis) + " must be a number, got " + Quoted(word)};
  if (*value < least || *value > 1) {
    throw LineError{std::string(axis) + " must be between " + (least < 0 ? "-1" : "0") + " and 1, got " +
                    std::string(word)};
  }
  return static_cast<float>(*value);
}

// Reads one line with its comment already removed and known not to be blank.
ScriptEvent ParseEventLine(std::string_view rest, int lineNumber) {
  // `rest` is consumed from left to right. For "0.5 tap 0.9 0.95" the time word is "0.5", the
  // event word "tap", and the two remaining words become x and y.
  ScriptEvent event;
  event.line = lineNumber;

  const std::string_view timeWord = TakeWord(rest);
  const std::optional<double> time = ParseSeconds(timeWord);
  if (!time) throw LineError{"time must be a non-negative number of seconds, got " + Quoted(timeWord)};
  event.time = *time;

  const std::string_view eventWord = TakeWord(rest);
  if (eventWord.empty()) throw LineError{"expected an event after the time"};
  const auto* syntax = std::find_if(std::begin(kEventSyntax), std::end(kEventSyntax),
                                    [&](const EventSyntax& s) { return s.word == eventWord; });
  // The end of the table is not a row, so this test has to come before anything is read through
  // `syntax`.
  if (syntax == std::end(kEventSyntax)) throw LineError{"unknown event " + Quoted(eventWord)};
  event.kind = syntax->kind;

  auto wrongShape = [&] { return LineError{"expected " + Shape(*syntax)}; };
  switch (syntax->arguments) {
    case Arguments::Point:
    case Arguments::Stick: {
      const std::string_view xWord = TakeWord(rest);
      const std::string_view yWord = TakeWord(rest);
      // An empty y word means that fewer than two words were left, since x is taken first; a
      // further word means too many.
      if (yWord.empty() || !TakeWord(rest).empty()) throw wrongShape();
      const double least = syntax->arguments == Arguments::Stick ? -1 : 0;
      event.x = ParseCoordinate("x", xWord, least);
      event.y = ParseCoordinate("y", yWord, least);
      break;
    }
    case Arguments::Name:
      // Takes the whole rest of the line, so names, typed text and paths may contain blanks:
      // "tap-object Snd: click" gives "Snd: click".
      event.objectName = std::string(Trim(rest));
      if (event.objectName.empty()) throw wrongShape();
      break;
    case Arguments::Key:
      // One word: key names with a blank in them ("Left Shift") are taken by
      // their short form ("Shift").
      event.objectName = std::string(TakeWord(rest));
      if (event.objectName.empty() || !TakeWord(rest).empty()) throw wrongShape();
      // Only button names are checked against a list. The names given to `key`, `key-down` and
      // `key-up` are passed on as written.
      if (event.kind == Kind::Button && !IsGamepadButton(event.objectName)) {
        throw LineError{"unknown gamepad button " + Quoted(event.objectName) + " (a, b, x, y, back, start, "
                        "leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright)"};
      }
      break;
    case Arguments::None:
      if (!TakeWord(rest).empty()) throw wrongShape();
      break;
  }
  return event;
}

}  // namespace

std::optional<double> ParseSeconds(std::string_view text) {
  const std::optional<double> value = ParseNumber(text);
  if (!value || *value < 0) return std::nullopt;
  return *value;
}

ScriptParseResult ParseInputScript(const std::string& text, const std::string& fileName) {
  std::vector<ScriptEvent> events;
  std::string_view remaining = text;
  // The count goes up for blank and comment lines too, so messages give the line number an editor
  // shows.
  for (int lineNumber = 1; !remaining.empty(); ++lineNumber) {
    const std::size_t lineEnd = std::min(remaining.find('\n'), remaining.size());
    std::string_view line = remaining.substr(0, lineEnd);
    // The last line may lack a newline. For "1 quit" lineEnd is 6, the length, and skipping the
    // newline would ask for 7 characters, so the count is limited to what is left.
    remaining.remove_prefix(std::min(lineEnd + 1, remaining.size()));

    // Without a '#' find returns npos, and substr then keeps the whole line.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    try {
      events.push_back(ParseEventLine(line, lineNumber));
    } catch (const LineError& error) {
      // The first fault ends the parse, and the events read before it are thrown away.
      return ScriptError{fileName + ":" + std::to_string(lineNumber) + ": " + error.message};
    }
  }
  // A plain sort could swap a `down` and an `up` written for the same time.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
  return events;
}

ScriptParseResult LoadInputScript(const std::string& path) {
  // A script of a million taps is still far below this; a path naming a pipe or
  // a device is refused rather than read until memory runs out.
  constexpr std::size_t kMaxScriptBytes = 16u << 20;
  const kc::FileRead read = kc::ReadRegularFile(path, kMaxScriptBytes);
  if (!read.Ok()) {
    const std::string why = read.status == kc::FileRead::Status::Missing ? "file not found" : read.error;
    return ScriptError{"cannot read input script " + Quoted(path) + ": " + why};
  }
  return ParseInputScript(read.bytes, path);
}

std::vector<ScriptEvent> ScriptPlayer::TakeDue(double now) {
  std::vector<ScriptEvent> due;
  // The slack lets an event at 0.3 come out in the frame meant for 0.3 even if the summed steps
  // fall just below it. With events at 0.5, 0.5 and 1.2, a call at 0.5 returns the first two and
  // leaves the cursor on the third.
  while (next_ < events_.size() && events_[next_].time <= now + kc::kTimeSlack) {
    due.push_back(events_[next_++]);
  }
  return due;
}

}  // namespace kc::app
