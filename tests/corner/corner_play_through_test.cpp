// A grown-up makes a deck in the game itself and a child then plays it: the shipped
// main scene on the headless engine, a tone file as the microphone and typed text as
// the keyboard. Through the settings overlay and the gate into the corner; a new
// deck; two cards, each with a typed picture path, a typed name and both clips
// recorded; the two swapped and one deleted; the corner closed; the deck picked on
// the board; the card's recorded question and answer heard.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "app/headless_runner.h"
#include "corner/scr_Corner.h"
#include "own_decks/deck_editor.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/clip_decoder.h"
#include "platform/audio/microphone.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/keyboard.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "settings/scr_GrownUpGate.h"
#include "support/deck_media_fixture.h"
#include "support/engine_fixture.h"
#include "ui/scr_button.h"

namespace {

namespace fs = std::filesystem;
using Kind = kc::PointerEvent::Kind;

constexpr float kStep = 1.0f / 60;
// The microphone hears this much silence, then the tone, then silence again.
constexpr double kLead = 0.3, kTone = 2.0;
// Recordings of two lengths, so each played clip tells which recording it was.
constexpr double kShortRecording = 0.9, kLongRecording = 1.8;

class CornerPlayThroughTest : public kc::test::EngineTest {
 protected:
  CornerPlayThroughTest() : EngineTest(KC_ASSETS_DIR, kStep) {
    kc::RegisterGameComponents(engine().Registry());
    const fs::path tone = data.Path() / "voice.wav";
    kc::test::WriteToneWav(tone, 22050, kLead, kTone, 0.5, 0.6);
    const kc::DecodeResult decoded = kc::DecodeClipFile(tone.string());
    EXPECT_TRUE(decoded.Ok()) << decoded.error;
    engine().SetMicrophone(std::make_unique<kc::ClipMicrophone>(decoded.clip));
    picture = data.Path() / "grandpa.png";
    kc::test::WritePng(picture, 32, 24, kc::test::SplitPicture(32, 24, 0.4, {230, 180, 60}, {60, 120, 200}));
  }

  void TapAt(kc::Vec2 at) {
    engine().QueuePointerEvent({Kind::Down, at});
    Step();
    engine().QueuePointerEvent({Kind::Up, at});
    Step(3);
  }
  void Tap(const std::string& name) {
    const std::optional<kc::Vec2> at = kc::app::ObjectScreenPoint(engine(), name);
    ASSERT_TRUE(at) << "nothing to tap named " << name;
    TapAt(*at);
  }
  // The centre of a button that other parts share the name of.
  kc::Vec2 PointOf(const kc::SceneObject& object) {
    return engine().MainCamera()->WorldToScreen(object.Position());
  }
  void Type(const std::string& text) {
    engine().QueueTextEvent({kc::TextEvent::Kind::Text, text});
    engine().QueueTextEvent({kc::TextEvent::Kind::Enter, ""});
    Step(2);
  }
  scr_Corner* Corner() { return scene().FindComponent<scr_Corner>(); }

  void PassTheGate() {
    Tap("settingsButton");
    StepSeconds(1.2);  // the overlay has dropped in
    Tap("btn_GrownUps");
    const std::optional<kc::Vec2> pad = kc::app::ObjectScreenPoint(engine(), "btn_Hold");
    ASSERT_TRUE(pad);
    engine().QueuePointerEvent({Kind::Down, *pad});
    StepSeconds(3.2);
    engine().QueuePointerEvent({Kind::Up, *pad});
    Step(2);
    scr_GrownUpGate* gate = scene().FindComponent<scr_GrownUpGate>();
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(gate->GetStage(), scr_GrownUpGate::Stage::Asking);
    scr_button* right = gate->ChoiceShowing(gate->Question().answer);
    ASSERT_NE(right, nullptr);
    TapAt(PointOf(right->GetObject()));
  }

  void Record(const std::string& recorder, double seconds) {
    kc::SceneObject* editor = scene().Find("CardEditor");
    ASSERT_NE(editor, nullptr);
    kc::SceneObject* record = editor->FindChild(recorder)->FindChild("btn_Record");
    TapAt(PointOf(*record));
    StepSeconds(seconds);
    TapAt(PointOf(*record));
  }

  void MakeCard(const std::string& name) {
    Tap("btn_Add");
    ASSERT_NE(scene().Find("CardEditor"), nullptr);
    Tap("PathField");
    Type(picture.string());
    Tap("NameField");
    Type(name);
    // The question short, the answer long.
    Record("QuestionRecorder", kShortRecording);
    Record("AnswerRecorder", kLongRecording);
    Tap("btn_Save");
    ASSERT_FALSE(Corner()->CardEditorOpen()) << "the card was not saved";
  }

  double ClipSeconds(const std::string& deck, const std::string& clip) {
    const kc::DecodeResult decoded = kc::DecodeClipFile((fs::path(Corner()->Editor().Folder(deck)) / clip).string());
    EXPECT_TRUE(decoded.Ok()) << decoded.error;
    return decoded.Ok() ? decoded.clip->Length() : 0;
  }

  fs::path picture;
};

TEST_F(CornerPlayThroughTest, AGrownUpMakesADeckInTheCornerAndAChildHearsItsRecordings) {
  ASSERT_TRUE(engine().LoadFirstScene("main"));
  StepSeconds(3);
  Tap("btnStart");
  StepSeconds(5);  // the board's buttons and the settings button are in
  PassTheGate();
  ASSERT_NE(Corner(), nullptr) << "the gate opened no corner";
  const kc::SceneObject* music = scene().Find("chooseMusic");
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->GetComponent<kc::AudioPlayer>()->mute) << "the music would be heard in the recordings";

  Tap("btn_Add");
  Type("Grandma's house");
  ASSERT_EQ(Corner()->Decks().size(), 1u);
  const std::string deck = Corner()->Decks().front().name;
  Tap("btn_Open1");
  ASSERT_EQ(Corner()->Showing(), scr_Corner::View::Cards);
  MakeCard("Grandma");
  MakeCard("Grandpa");
  ASSERT_EQ(Corner()->Cards().size(), 2u);
  Tap("btn_Down1");
  ASSERT_EQ(Corner()->Cards().front().name, "Grandpa");
  Tap("btn_Delete2");
  Tap("btn_Yes");
  ASSERT_EQ(Corner()->Cards().size(), 1u);
  const kc::decks::CardSummary card = Corner()->Cards().front();
  EXPECT_EQ(card.name, "Grandpa");
  // Trimmed to the tone: what was heard of it in each recording.
  EXPECT_NEAR(ClipSeconds(deck, card.questionClip), kShortRecording - kLead, 0.2);
  EXPECT_NEAR(ClipSeconds(deck, card.answerClip), kLongRecording - kLead, 0.2);

  Tap("btn_CloseCorner");
  EXPECT_EQ(Corner(), nullptr);
  EXPECT_FALSE(music->GetComponent<kc::AudioPlayer>()->mute) << "the music switch is on";
  Tap("btn_Close");  // the settings overlay
  StepSeconds(1);
  // The board was made again with the new deck on it; the child picks it.
  events.clear();
  // Own decks come after the built-in ones, on the board's last page.
  for (int turn = 0; turn < 10 && !kc::app::ObjectScreenPoint(engine(), deck); ++turn) {
    Tap("buttonNext");
    StepSeconds(0.5);
  }
  Tap(deck);
  StepSeconds(6);  // the game screen comes in and the card has slid in and asked
  Tap("emptyCard");
  StepSeconds(3);

  // The card handler speaks the question once the card has slid in, the answer on the tap.
  std::vector<std::string> spoken;
  for (const kc::TraceEvent& e : EventsNamed("play"))
    if (e.value("object", "") == "CardHandler") spoken.push_back(e.value("clip", ""));
  const auto stem = [](const std::string& clip) { return fs::path(clip).stem().string(); };
  EXPECT_EQ(spoken, (std::vector<std::string>{stem(card.questionClip), stem(card.answerClip)}));
  EXPECT_FALSE(Logged(kc::LogLevel::Error, "")) << "an error was logged on the way";
}

}  // namespace
