/*
 * Runs the engine without a window and supplies the script input, end-of-run check and screenshot
 * handling used around each frame. In RunHeadless every step first lets the input source turn due
 * script events into queued engine input and note an Action. After the step, due screenshots are
 * saved and EndRunIfDue turns the Action or the time limit into a quit. ScreenshotSchedule and the
 * script player both walk a time-sorted list with a cursor that only moves forward. Failures to
 * save a picture or write the trace do not stop the run; they show in its exit code.
 */
#include "app/headless_runner.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"

namespace kc::app {

namespace {

// Turns viewport fractions into pixels without rounding: 0.9, 0.95 on a 1000 by 800 screen gives
// 900, 760. The cast is there to call GetScreen through a const engine; the screen is only read.
Vec2 ViewportToPixels(const Engine& engine, float x, float y) {
  const Screen& s = const_cast<Engine&>(engine).GetScreen();
  return {x * static_cast<float>(s.width), y * static_cast<float>(s.height)};
}

// The first active object of that name; failing that, for "Parent/Child", the active
// child of that name under the first active parent (two recorders each have a
// "btn_Record", and a script must be able to say which).
SceneObject* FindForScript(Scene& scene, const std::string& name) {
  // The whole name is tried first, so an object whose own name contains a slash is found before
  // the name is read as a path.
  if (SceneObject* object = scene.Find(name)) return object;
  const std::size_t slash = name.find('/');
  if (slash == std::string::npos) return nullptr;
  SceneObject* at = scene.Find(name.substr(0, slash));
  // For "A/B/C" the walk starts at A, looks up B from index 2 to 3, then C from 4 to 5, and stops
  // when begin reaches 6, past the length of 5.
  for (std::size_t begin = slash + 1; at && begin <= name.size();) {
    // std::min turns the npos of the last part, which has no slash after it, into the end of the
    // name.
    const std::size_t end = std::min(name.find('/', begin), name.size());
    at = at->FindChild(name.substr(begin, end - begin));
    // An inactive child ends the walk with null, even if deeper parts of the path exist.
    if (at && !at->ActiveSelf()) at = nullptr;
    begin = end + 1;
  }
  return at;
}

}  // namespace

// The point is worked out at the time of the call, so a moving object is tapped where it is when
// its event comes due.
std::optional<Vec2> ObjectScreenPoint(Engine& engine, const std::string& name) {
  SceneObject* object = FindForScript(engine.GetScene(), name);
  Camera* camera = engine.MainCamera();
  if (!object || !camera) return std::nullopt;
  HitArea* area = object->GetComponent<HitArea>();
  if (!area) return std::nullopt;
  return camera->WorldToScreen(area->WorldCenter());
}

// Queues only the press. The release waits for the next BeforeFrame, so the game sees the pointer
// held down across a frame.
void ScriptedInput::Press(Engine& engine, Vec2 pixels) {
  engine.QueuePointerEvent({PointerEvent::Kind::Down, pixels});
  releaseNextFrame_ = pixels;
}

// Releases left over from the previous frame are queued before this frame's events, so two taps on
// successive frames arrive as down, up, down, up.
ScriptedInput::Action ScriptedInput::BeforeFrame(Engine& engine, double frameTime) {
  if (releaseNextFrame_) {
    engine.QueuePointerEvent({PointerEvent::Kind::Up, *releaseNextFrame_});
    releaseNextFrame_.reset();
  }
  for (const std::string& key : keysToRelease_) engine.QueueKeyEvent({key, false});
  // Cleared before the loop below, which adds the keys that are to be released one frame from now.
  keysToRelease_.clear();
  for (const ScriptEvent& e : player_.TakeDue(frameTime)) {
    const Vec2 at = ViewportToPixels(engine, e.x, e.y);
    switch (e.kind) {
      case ScriptEvent::Kind::Down: engine.QueuePointerEvent({PointerEvent::Kind::Down, at}); break;
      case ScriptEvent::Kind::Move: engine.QueuePointerEvent({PointerEvent::Kind::Move, at}); break;
      case ScriptEvent::Kind::Up: engine.QueuePointerEvent({PointerEvent::Kind::Up, at}); break;
      case ScriptEvent::Kind::Tap: Press(engine, at); break;
      case ScriptEvent::Kind::TapObject:
        if (auto point = ObjectScreenPoint(engine, e.objectName)) {
          Press(engine, *point);
        } else {
          // A tap on an object that cannot be found does not end the run; it leaves a trace entry
          // with the object's name and its line in the script.
          engine.GetTrace().Emit("script-miss", {{"object", e.objectName}, {"line", e.line}});
        }
        break;
      case ScriptEvent::Kind::Type: engine.QueueTextEvent({TextEvent::Kind::Text, e.objectName}); break;
      case ScriptEvent::Kind::Enter: engine.QueueTextEvent({TextEvent::Kind::Enter, ""}); break;
      case ScriptEvent::Kind::Drop: engine.QueueDroppedFile(e.objectName); break;
      case ScriptEvent::Kind::Key:
        engine.QueueKeyEvent({e.objectName, true});
        keysToRelease_.push_back(e.objectName);
        break;
      case ScriptEvent::Kind::KeyDown: engine.QueueKeyEvent({e.objectName, true}); break;
      case ScriptEvent::Kind::KeyUp: engine.QueueKeyEvent({e.objectName, false}); break;
      case ScriptEvent::Kind::Button:
        // Buttons travel as key events with a prefix: "dpdown" becomes "pad:dpdown", for the press
        // here and for the release a frame later.
        engine.QueueKeyEvent({"pad:" + e.objectName, true});
        keysToRelease_.push_back("pad:" + e.objectName);
        break;
      case ScriptEvent::Kind::Stick: {
        std::vector<KeyEvent> moved;
        stick_.Move(e.x, e.y, moved);
        for (const KeyEvent& key : moved) engine.QueueKeyEvent(key);
        break;
      }
      // Events queued earlier in this loop still reach the frame, which runs to its end before
      // EndRunIfDue acts. Those after the quit were already taken from the player and are dropped,
      // even at the same time.
      case ScriptEvent::Kind::Quit: return Action::Quit;
      case ScriptEvent::Kind::Kill: return Action::Kill;
    }
  }
  return Action::None;
}

void ScriptedInput::AttachTo(Engine& engine, Action& action) {
  // The action is overwritten on every frame, so the caller has to act on it after each step and
  // not some frames later.
  engine.SetInputSource(
      [this, &engine, &action] { action = BeforeFrame(engine, engine.GetTime().realtimeSinceStartup); });
}

// A kill is tested first and wins when the time limit is reached on the same frame. The slack lets
// a sum of steps that falls a hair short of the limit count as reaching it, instead of running one
// frame more.
void EndRunIfDue(Engine& engine, ScriptedInput::Action action, const Options& options) {
  if (action == ScriptedInput::Action::Kill) {
    engine.Quit(false);
  } else if (action == ScriptedInput::Action::Quit ||
             (options.seconds && engine.GetTime().realtimeSinceStartup + kTimeSlack >= *options.seconds)) {
    engine.Quit(true);
  }
}

ScreenshotSchedule::ScreenshotSchedule(std::vector<Screenshot> shots) : shots_(std::move(shots)) {
  std::stable_sort(shots_.begin(), shots_.end(),
                   [](const Screenshot& a, const Screenshot& b) { return a.time < b.time; });
}

// Looking at the next entry alone is enough because the constructor sorted the list by time.
bool ScreenshotSchedule::DueBy(double frameTime) const {
  return next_ < shots_.size() && shots_[next_].time <= frameTime + kTimeSlack;
}

bool ScreenshotSchedule::SaveDue(double frameTime, const SaveFrame& save) {
  bool allSaved = true;
  // Several shots can share a frame: at 10 fps, shots for 1.02 and 1.05 are both saved from the
  // frame at 1.1. The cursor also moves past a failed shot, so it is not tried again.
  for (; DueBy(frameTime); ++next_) {
    std::string error;
    if (!save(shots_[next_].file, error)) {
      std::fprintf(stderr, "kidcards: screenshot at %g s: %s\n", shots_[next_].time, error.c_str());
      allSaved = false;
    }
  }
  return allSaved;
}

bool ScreenshotSchedule::ReportMissed(double endTime) const {
  for (std::size_t i = next_; i < shots_.size(); ++i)
    std::fprintf(stderr, "kidcards: the run ended at %g s, before the screenshot at %g s (%s)\n", endTime,
                 shots_[i].time, shots_[i].file.c_str());
  return next_ == shots_.size();
}

bool TraceFileWritten(Engine& engine, const Options& options) {
  if (!options.traceFile) return true;
  // Flushed before the check, so that a failure in writing the last entries is counted too.
  engine.GetTrace().Flush();
  if (engine.GetTrace().FileWritesOk()) return true;
  std::fprintf(stderr, "kidcards: cannot write the trace file \"%s\"; it is incomplete\n", options.traceFile->c_str());
  return false;
}

int RunHeadless(Engine& engine, const Options& options, std::vector<ScriptEvent> script, const FrameCapture& capture) {
  const float step = 1.0f / static_cast<float>(options.fps);
  ScriptedInput input(std::move(script));
  ScreenshotSchedule screenshots(options.screenshots);
  bool screenshotsFine = true;
  ScriptedInput::Action action = ScriptedInput::Action::None;
  input.AttachTo(engine, action);
  while (!engine.QuitRequested()) {
    // The time this step will end at, worked out beforehand because the renderer must be chosen
    // before Step runs. At 50 fps the step is 0.02 s.
    const double frameTime = engine.GetTime().realtimeSinceStartup + step;
    // Drawing costs far more than a headless frame: only the frames to be saved are drawn.
    const bool draw = capture.renderer && screenshots.DueBy(frameTime);
    engine.SetRenderer(draw ? capture.renderer : nullptr);
    engine.Step(step);
    // SaveDue stands on the left of && so that it still runs after an earlier failure; the other
    // way round, one failed picture would stop all later ones.
    if (draw) screenshotsFine = screenshots.SaveDue(frameTime, capture.save) && screenshotsFine;
    // A quit due at T ends the run after the frame at T, like the pointer events of T.
    EndRunIfDue(engine, action, options);
  }
  // The source refers to the locals input and action, which end with this function while the
  // caller's engine lives on. The renderer is the caller's too, so it is detached as well.
  engine.SetInputSource(nullptr);
  engine.SetRenderer(nullptr);
  screenshotsFine = screenshots.ReportMissed(engine.GetTime().realtimeSinceStartup) && screenshotsFine;
  const bool traceFine = TraceFileWritten(engine, options);
  return screenshotsFine && traceFine ? 0 : 1;
}

}  // namespace kc::app
