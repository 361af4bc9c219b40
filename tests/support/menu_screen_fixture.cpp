/*
 * Sets up a camera and music for menu screen tests, taps objects at chosen frames and turns the
 * trace into lists a test can compare. Taps are timed by stepping the engine, so a test must ask
 * for them in frame order. The queries only read events already captured.
 */
#include "support/menu_screen_fixture.h"

#include <algorithm>
#include <utility>

#include "support/test_helpers.h"

namespace kc::test {

MenuScreenTest::MenuScreenTest(const Vec3& cameraAt) {
  SceneObject& cameraObject = scene().CreateObject("Main Camera");
  cameraObject.SetPosition(cameraAt);
  camera = cameraObject.AddComponent<Camera>();
  AddMusicPlayer(scene(), "menuMusic", 0.3f, true);
  choose = AddMusicPlayer(scene(), "chooseMusic", 0, true);
  ingame = AddMusicPlayer(scene(), "ingameMusic", 0, false);
  musicHandler = scene().CreateObject("musicManager").AddComponent<scr_musicHandler>();
}

void MenuScreenTest::StepTo(long frame) {
  while (Frame() < frame) Step();
}

void MenuScreenTest::TapAt(const SceneObject& object, long frame) {
  if (Frame() > frame - 2) ADD_FAILURE() << "too late for a release in frame " << frame;
  // For a release in frame 10 this stops after frame 8: the press is handled in 9 and the release
  // in 10. The point is worked out once, so both land on the same spot even if the object moves.
  StepTo(frame - 2);
  const Vec2 point = camera->WorldToScreen(object.Position());
  engine().QueuePointerEvent({PointerEvent::Kind::Down, point});
  Step();
  engine().QueuePointerEvent({PointerEvent::Kind::Up, point});
  Step();
}

std::vector<std::string> MenuScreenTest::SoundsHeard() const {
  std::vector<std::pair<long, std::string>> heard;
  for (const auto& e : EventsNamed("sound")) {
    // A sound asked for in frame 5 with a 0.5 s delay starts in frame 35.
    const long starts = e["f"].get<long>() + Frames(e["delay"].get<double>());
    heard.emplace_back(starts, Sound(starts, e["clip"].get<std::string>(), e["volume"].get<double>(),
                                      e["pitch"].get<double>()));
  }
  // Stable, so sounds starting in the same frame keep the order they were asked for.
  std::stable_sort(heard.begin(), heard.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> lines;
  for (auto& [frame, line] : heard) lines.push_back(std::move(line));
  return lines;
}

std::vector<long> MenuScreenTest::FramesOf(const std::string& ev, const char* key, const std::string& value) const {
  std::vector<long> frames;
  for (const auto& e : EventsNamed(ev))
    if (e[key] == value) frames.push_back(e["f"].get<long>());
  return frames;
}

}  // namespace kc::test
