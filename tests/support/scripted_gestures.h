#pragma once
// Pointer gestures for tests, written as lines of the input script and played
// through the same player a scripted run uses, so a test's swipe reaches the game
// as a script's would.
#include <string>
#include <vector>

#include "app/headless_runner.h"
#include "platform/core/math.h"

namespace kc {
class Camera;
class Engine;
struct Screen;
}  // namespace kc

namespace kc::test {

// A press on the world point `from`, moved by `by` pixels in two steps and lifted
// there: four lines, the first `after` seconds past real time `now`, a tenth of a
// second in all.
std::vector<std::string> DragLines(const Camera& camera, const Screen& screen, Vec3 from, Vec2 by, double now,
                                   double after = 0.05);

// Plays script lines (times from the start of the run) while it lives: the engine's
// input source from construction to destruction. A line that does not parse fails
// the test.
class ScriptedGestures {
 public:
  ScriptedGestures(Engine& engine, const std::vector<std::string>& lines);
  ~ScriptedGestures();
  ScriptedGestures(const ScriptedGestures&) = delete;
  ScriptedGestures& operator=(const ScriptedGestures&) = delete;

 private:
  Engine& engine_;
  app::ScriptedInput input_;
  app::ScriptedInput::Action action_ = app::ScriptedInput::Action::None;
};

}  // namespace kc::test
