#pragma once
// The menu's screens on a tiny main scene built in code: the camera, the music
// handler with its three players, and a state machine (added by each test) that
// enters the screen under test at its first tick. The clock runs the default 1/60 s
// step, so the screens' times fall on whole frames.
#include <string>
#include <vector>

#include "audio/scr_musicHandler.h"
#include "platform/audio/audio_player.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"
#include "support/frames.h"

namespace kc::test {

constexpr double kMenuStep = 1.0 / 60;
constexpr long kEnterFrame = 1;  // the machine's first tick enters the screen under test

inline long Frames(double seconds) { return FramesFor(seconds, kMenuStep); }

// The frame `seconds` after Enter.
inline long At(double seconds) { return kEnterFrame + Frames(seconds); }

class MenuScreenTest : public EngineTest {
 protected:
  // The menu music playing at 0.3, the choosing music playing silent, the in-game
  // music stopped, as the main scene starts them.
  explicit MenuScreenTest(const Vec3& cameraAt);

  long Frame() { return engine().GetTime().frameCount; }
  void StepTo(long frame);
  // A tap on `object` whose release comes in `frame`.
  void TapAt(const SceneObject& object, long frame);

  // Every sound asked for so far, in the order they start (test::Sound's lines).
  std::vector<std::string> SoundsHeard() const;
  // The frames of the trace's `ev` events whose `key` is `value`.
  std::vector<long> FramesOf(const std::string& ev, const char* key, const std::string& value) const;

  Camera* camera = nullptr;
  AudioPlayer* choose = nullptr;
  AudioPlayer* ingame = nullptr;
  scr_musicHandler* musicHandler = nullptr;
};

}  // namespace kc::test
