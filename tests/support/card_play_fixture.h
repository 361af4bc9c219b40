#pragma once
// The game area built in code for card-play tests: the camera at the game area
// (0, -10, -100), the music handler with its three players, the settings button
// under the camera, a screen state machine whose default screen is the game screen
// (id 2) with a stand-in category screen (id 1), and small templates for the card,
// the picture, the counter, the buttons, the question label and the card handler.
// Decks come from tests/fixtures/assets/decks (the play_* files).
//
// The clock steps 1/64 s, exact in binary, so clip lengths and tween times that are
// multiples of it land on whole frames.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/pointer.h"
#include "platform/core/ref.h"
#include "support/engine_fixture.h"
#include "support/frames.h"

namespace kc {
class AudioPlayer;
class Camera;
class SceneObject;
class SpriteView;
class TextLabel;
}  // namespace kc

class scr_button;
class scr_countdown;
class scr_FiniteStateMachine;
class scr_FsmBaseState;
class scr_gameHandler;
class scr_musicHandler;
class scr_screenGame;
class scr_SettingsButton;

namespace kc::test {

constexpr float kPlayStep = 1.0f / 64;

// FramesFor on the play clock.
long FramesFor(double seconds);

// The counter template's four number clips ("one" to "four") and "special one",
// and the lengths of the fixture clips (cards/play_voice.wav is 0.25 s).
constexpr float kNumberClipLength = 0.3f;   // below the counter's 0.4 s floor
constexpr float kSpecialOneLength = 0.5f;
constexpr float kAnswerLength = 1.0f;        // cards/play_answer.wav
constexpr float kCountAnswerLength = 0.75f;  // cards/play_count_answer.wav
constexpr float kBusVoiceLength = 0.5f;      // cards/play_bus_voice.wav
constexpr float kBusAnswerLength = 0.75f;    // cards/play_bus_answer.wav

class CardPlayTest : public EngineTest {
 protected:
  CardPlayTest();

  // Stores the deck's name where the category screen would.
  void ChooseDeck(const std::string& name);
  // Makes the state machine; its first tick, in the next frame, enters the game
  // screen. Returns after that frame; enterFrame is its number.
  void StartGame();
  // StartGame, then runs until the first card has arrived and the next and
  // previous buttons have popped in (a button at zero scale cannot be tapped).
  void StartPlaying();
  void SetSound(bool on);
  void SetVoice(bool on);

  // Runs frames until `done` holds, at most `seconds`; fails the test otherwise.
  void RunUntil(const std::function<bool()>& done, double seconds = 10);
  // Runs frames until the handler has answered "MovedInCard" once more.
  void RunUntilArrival();
  void RunFrames(long frames) { Step(static_cast<int>(frames)); }
  long Frame();

  // A tap on the object's hit area: the press goes down in the next frame and is
  // released in the one after, where the button reports it. Returns that frame.
  long Tap(const SceneObject& object);
  long Tap(const scr_button& button);
  // Holds the pointer down on the object for one frame (the button arms), then
  // another (it reports the down event); the release is left to Release().
  void PressAndHold(const SceneObject& object);
  void Release();

  // The live pieces (null when gone).
  scr_screenGame* Screen() const;
  scr_gameHandler* Handler() const;
  SceneObject* CurrentCard() const;
  // The card objects in the scene, oldest first.
  std::vector<SceneObject*> CardObjects();
  // The card's own text, picture ("red" for cards/play_red.png) and hit area.
  std::string FaceText(const SceneObject& card) const;
  std::string Picture(const SceneObject& card) const;
  bool CardUnlocked(const SceneObject& card) const;
  std::string Shown() const;  // the picture of the current card
  // The handler's play order, by card name.
  std::vector<std::string> PlayOrderNames() const;
  SceneObject* QuestionLabel() const;
  std::string QuestionLabelText() const;

  // The frames at which the handler answered the named message, in order.
  std::vector<long> MessageFrames(const std::string& name) const;
  // The voice player's calls from `fromFrame` on: "<frame> play <clip>" / "<frame> stop".
  std::vector<std::string> VoiceCalls(long fromFrame = 0) const;
  // Sounds asked of SoundHelper from `fromFrame` on, as trace events.
  std::vector<TraceEvent> Sounds(long fromFrame = 0) const;

  // The scene.
  SceneObject* cameraObject = nullptr;
  Camera* camera = nullptr;
  scr_musicHandler* music = nullptr;
  AudioPlayer* menuMusic = nullptr;
  AudioPlayer* chooseMusic = nullptr;
  AudioPlayer* ingameMusic = nullptr;
  scr_SettingsButton* settingsButton = nullptr;
  scr_button* settingsTouch = nullptr;
  scr_FiniteStateMachine* machine = nullptr;

  // The templates.
  SceneObject* cardTemplate = nullptr;
  SpriteView* pictureTemplate = nullptr;
  SceneObject* markerTemplate = nullptr;
  scr_countdown* counterTemplate = nullptr;
  scr_gameHandler* handlerTemplate = nullptr;
  scr_button* nextTemplate = nullptr;
  scr_button* previousTemplate = nullptr;
  scr_button* shuffleTemplate = nullptr;
  scr_button* homeTemplate = nullptr;
  TextLabel* labelTemplate = nullptr;
  scr_screenGame* screenTemplate = nullptr;
  scr_FsmBaseState* categoryTemplate = nullptr;

  long enterFrame = 0;

 private:
  void BuildScene();
  void BuildTemplates();
  scr_button* ButtonTemplate(const std::string& name, const Vec3& hitSize);
  void QueueAt(const Vec3& world, PointerEvent::Kind kind);
  Vec3 TapPoint(const SceneObject& object) const;
};

}  // namespace kc::test
