/*
 * Checks the nine ways of playing a one-shot sound and how the object made for it comes to its
 * end. A table drives the common checks, pairing each call with the position, volume, pitch, delay
 * and ending it must produce. The object goes by one of three routes: a clip length after the
 * call, once its player has stopped and a message has been sent, or a clip length after a delayed
 * start. Further tests follow these routes frame by frame, reading the frames noted by a listener
 * component, the engine's events and logs, and the scene's root objects.
 */
#include "audio/SoundHelper.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/SoundDelay.h"
#include "audio/SoundMessage.h"
#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "support/engine_fixture.h"
#include "support/case_name.h"

namespace {

// A sixteenth of a second is exact in binary, so game time, real time and play
// positions land on known frames: the half-second clip runs exactly eight frames.
constexpr float kStep = 1.0f / 16;
constexpr float kClipSeconds = 0.5f;
// The clip length in frames, 0.5 s / (1/16 s) = 8. Tests below count frames with it, so it has to
// change along with kClipSeconds and kStep.
constexpr int kClipFrames = 8;

// Answers "SoundDone" and notes the frame of each call.
class SoundListener : public kc::Component {
  KC_COMPONENT(SoundListener)
 public:
  // The name given here is what a sent message is matched against; without the entry SoundDone
  // would go unanswered and be logged as an error.
  static void Describe(kc::TypeBuilder<SoundListener>& t) { t.Message("SoundDone", &SoundListener::SoundDone); }
  void SoundDone() { heardInFrames.push_back(GetEngine().GetTime().frameCount); }
  std::vector<long> heardInFrames;
};
KC_DEFINE_COMPONENT(SoundListener)

class SoundHelperTest : public kc::test::EngineTest {
 protected:
  // Adds a root object of its own for the listener, so tests compare the number of roots with an
  // earlier count instead of a fixed one. listenerObject has to be declared before listener, which
  // is added to it.
  SoundHelperTest()
      : EngineTest(KC_TEST_FIXTURES "/assets", kStep),
        click(kc::SoundClip::Silent("click", kClipSeconds)),
        listenerObject(scene().CreateObject("Listener")),
        listener(listenerObject.AddComponent<SoundListener>()) {}

  // Taken while the sound still exists: the plain player pointer must not be used once its object
  // is gone, whereas the Ref can be asked with Exists().
  static kc::Ref<kc::SceneObject> ObjectOf(kc::AudioPlayer* player) { return &player->GetObject(); }
  std::size_t ObjectsNamed(const std::string& name) {
    std::size_t count = 0;
    for (const kc::SceneObject* root : scene().Roots()) count += root->Name() == name;
    return count;
  }

  kc::ClipPtr click;
  kc::SceneObject& listenerObject;
  SoundListener* listener;
};

// ---- The nine forms: what each call sets up --------------------------------------

enum class Ending { ClipLength, Message, Delay };

// One call and what it must produce. The play function gives the nine signatures one shape, so a
// form without a message simply ignores the target.
struct Form {
  const char* name;
  std::function<kc::AudioPlayer*(kc::Engine&, const kc::ClipPtr&, kc::SceneObject& target)> play;
  kc::Vec3 position;
  float volume;
  float pitch;
  float delay;
  // Says which helper component must be on the object: SoundMessage, SoundDelay, or neither when
  // the clip's length alone decides.
  Ending ending;
};
void PrintTo(const Form& f, std::ostream* os) { *os << f.name; }

// Three different, non-zero coordinates, so a lost position or two swapped axes would show.
const kc::Vec3 kAt{1.5f, -2, 3};

std::vector<Form> NineForms() {
  using E = kc::Engine;
  using C = kc::ClipPtr;
  using O = kc::SceneObject;
  // After the call come position, volume, pitch, delay and ending. A position without a message
  // goes through PlaySoundAt, a position with a message through an overload of PlaySound.
  return {
      {"Clip", [](E& e, const C& c, O&) { return SoundHelper::PlaySound(e, c); }, {}, 1, 1, 0, Ending::ClipLength},
      {"ClipMessage", [](E& e, const C& c, O& t) { return SoundHelper::PlaySound(e, c, &t, "SoundDone"); }, {}, 1, 1,
       0, Ending::Message},
      {"Volume", [](E& e, const C& c, O&) { return SoundHelper::PlaySound(e, c, 0.4f); }, {}, 0.4f, 1, 0,
       Ending::ClipLength},
      {"VolumePitch", [](E& e, const C& c, O&) { return SoundHelper::PlaySound(e, c, 0.4f, 1.3f); }, {}, 0.4f, 1.3f,
       0, Ending::ClipLength},
      {"VolumePitchDelay", [](E& e, const C& c, O&) { return SoundHelper::PlaySound(e, c, 0.4f, 1.3f, 0.25f); }, {},
       0.4f, 1.3f, 0.25f, Ending::Delay},
      {"At", [](E& e, const C& c, O&) { return SoundHelper::PlaySoundAt(e, c, kAt); }, kAt, 1, 1, 0,
       Ending::ClipLength},
      {"AtMessage", [](E& e, const C& c, O& t) { return SoundHelper::PlaySound(e, c, kAt, &t, "SoundDone"); }, kAt, 1,
       1, 0, Ending::Message},
      {"AtVolume", [](E& e, const C& c, O&) { return SoundHelper::PlaySoundAt(e, c, kAt, 0.4f); }, kAt, 0.4f, 1, 0,
       Ending::ClipLength},
      {"AtVolumePitch", [](E& e, const C& c, O&) { return SoundHelper::PlaySoundAt(e, c, kAt, 0.4f, 1.3f); }, kAt,
       0.4f, 1.3f, 0, Ending::ClipLength},
  };
}

class SoundFormTest : public SoundHelperTest, public ::testing::WithParamInterface<Form> {};

TEST_P(SoundFormTest, MakesItsOwnNamedObjectWithAPlayerSetUpAsTheFormSays) {
  const Form& form = GetParam();
  Step(3);  // a call later than time 0, so the delayed start is relative to it
  const std::size_t rootsBefore = scene().Roots().size();

  // No frame is run between this call and the checks, so they see what the call itself set up.
  kc::AudioPlayer* player = form.play(engine(), click, listenerObject);

  ASSERT_NE(player, nullptr);
  ASSERT_EQ(scene().Roots().size(), rootsBefore + 1);
  const kc::SceneObject& object = player->GetObject();
  EXPECT_EQ(object.Name(), "Snd: click");
  EXPECT_EQ(object.Parent(), nullptr);
  EXPECT_EQ(object.Position(), form.position);
  EXPECT_EQ(player->Clip(), click);
  EXPECT_FLOAT_EQ(player->volume, form.volume);
  EXPECT_FLOAT_EQ(player->pitch, form.pitch);
  EXPECT_FALSE(player->loop);
  EXPECT_FALSE(player->mute);
  EXPECT_EQ(player->IsPlaying(), form.ending != Ending::Delay);

  const auto* messenger = object.GetComponent<SoundMessage>();
  ASSERT_EQ(messenger != nullptr, form.ending == Ending::Message);
  if (messenger) {
    EXPECT_EQ(messenger->target.Get(), &listenerObject);
    EXPECT_EQ(messenger->message, "SoundDone");
  }
  const auto* delay = object.GetComponent<SoundDelay>();
  ASSERT_EQ(delay != nullptr, form.ending == Ending::Delay);
  if (delay) {
    // The field holds a point in game time, not a length: three frames at 1/16 s plus 0.25 s is
    // 0.4375.
    EXPECT_DOUBLE_EQ(delay->delay, 3 * kStep + 0.25);
    EXPECT_FALSE(delay->played);
  }

  const auto sounds = EventsNamed("sound");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]["clip"], "click");
  EXPECT_FLOAT_EQ(sounds[0]["volume"].get<float>(), form.volume);
  EXPECT_FLOAT_EQ(sounds[0]["pitch"].get<float>(), form.pitch);
  // Here the delay is the length asked for, 0.25, unlike the component's field. This event is
  // written by the call, while "play" waits until the player starts.
  EXPECT_FLOAT_EQ(sounds[0]["delay"].get<float>(), form.delay);
  EXPECT_EQ(EventsNamed("play").size(), form.ending == Ending::Delay ? 0u : 1u);
}

TEST_P(SoundFormTest, WithoutAClipWritesTheErrorAndMakesNothing) {
  const std::size_t rootsBefore = scene().Roots().size();

  EXPECT_EQ(GetParam().play(engine(), nullptr, listenerObject), nullptr);

  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].level, kc::LogLevel::Error);
  EXPECT_EQ(logs[0].text, "Audio clip is null");
  EXPECT_EQ(scene().Roots().size(), rootsBefore);
  EXPECT_TRUE(EventsNamed("sound").empty());
  // Ten frames, two more than the clip lasts, so a leftover that acts late would also be seen.
  Step(kClipFrames + 2);
  EXPECT_EQ(scene().Roots().size(), rootsBefore);
  EXPECT_TRUE(listener->heardInFrames.empty());
}

INSTANTIATE_TEST_SUITE_P(NineForms, SoundFormTest, ::testing::ValuesIn(NineForms()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Ending by timer --------------------------------------------------------------

struct PitchCase {
  float pitch;
  bool heardInLastFrame;  // still playing in the frame before the object goes
};
void PrintTo(const PitchCase& c, std::ostream* os) { *os << "pitch " << c.pitch; }

class PitchLifetimeTest : public SoundHelperTest, public ::testing::WithParamInterface<PitchCase> {};

// The object lives the clip's length whatever the pitch: a faster sound leaves it
// silent for its last frames, a slower one is cut off before the clip's end.
TEST_P(PitchLifetimeTest, ObjectGoesExactlyTheClipsLengthAfterTheCall) {
  Step(5);
  kc::AudioPlayer* player = SoundHelper::PlaySound(engine(), click, 1.0f, GetParam().pitch);
  const kc::Ref<kc::SceneObject> object = ObjectOf(player);

  // Seven frames are 0.4375 s. At pitch 1.2 the clip is through after 0.5 / 1.2 = 0.417 s and the
  // player already silent; at 0.9 it would need 0.556 s and is still playing one frame before the
  // object goes.
  Step(kClipFrames - 1);
  ASSERT_TRUE(object.Exists());
  EXPECT_EQ(player->IsPlaying(), GetParam().heardInLastFrame);

  Step();
  EXPECT_FALSE(object.Exists());
  ASSERT_EQ(EventsNamed("destroy").size(), 1u);
  EXPECT_EQ(EventsNamed("destroy")[0]["object"], "Snd: click");
}

INSTANTIATE_TEST_SUITE_P(Pitches, PitchLifetimeTest,
                         ::testing::Values(PitchCase{0.9f, true}, PitchCase{1.0f, true}, PitchCase{1.2f, false}),
                         [](const auto& info) { return "Pitch_" + kc::test::Spelled(info.param.pitch); });

TEST_F(SoundHelperTest, TwoCallsInOneFrameGiveTwoObjectsThatBothPlay) {
  kc::AudioPlayer* first = SoundHelper::PlaySound(engine(), click);
  kc::AudioPlayer* second = SoundHelper::PlaySound(engine(), click);

  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(&first->GetObject(), &second->GetObject());
  EXPECT_EQ(ObjectsNamed("Snd: click"), 2u);
  Step();
  EXPECT_TRUE(first->IsPlaying());
  EXPECT_TRUE(second->IsPlaying());
  EXPECT_EQ(EventsNamed("play").size(), 2u);
  Step(kClipFrames);
  EXPECT_EQ(ObjectsNamed("Snd: click"), 0u);
}

// ---- The delayed form -------------------------------------------------------------

TEST_F(SoundHelperTest, DelayedSoundStartsAfterItsDelayInGameTimeAndEndsAClipLengthLater) {
  Step(2);
  kc::AudioPlayer* player = SoundHelper::PlaySound(engine(), click, 0.4f, 1.3f, 0.25f);
  const kc::Ref<kc::SceneObject> object = ObjectOf(player);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_FLOAT_EQ(player->volume, 0.4f);
  EXPECT_FLOAT_EQ(player->pitch, 1.3f);

  // Three frames are 0.1875 s, short of the 0.25 s delay; the fourth reaches it exactly, in frame
  // 2 + 4 = 6.
  Step(3);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_TRUE(EventsNamed("play").empty());
  Step();  // 0.25 s after the call
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_TRUE(object->GetComponent<SoundDelay>()->played);
  ASSERT_EQ(EventsNamed("play").size(), 1u);
  EXPECT_EQ(EventsNamed("play")[0]["f"], 2 + 4);

  // The lifetime counts from the start in frame 6, so the object is there in frame 13 and gone in
  // 14. Pitch 1.3 does not shorten it, though the clip itself is through after 0.385 s.
  Step(kClipFrames - 1);
  EXPECT_TRUE(object.Exists());
  Step();
  EXPECT_FALSE(object.Exists());
  EXPECT_EQ(EventsNamed("play").size(), 1u);  // started once only
}

TEST_F(SoundHelperTest, DelayedSoundWaitsWhileTheTimeScaleIsZero) {
  kc::AudioPlayer* player = SoundHelper::PlaySound(engine(), click, 1.0f, 1.0f, 0.25f);
  const kc::Ref<kc::SceneObject> object = ObjectOf(player);
  engine().SetTimeScale(0);
  // 40 frames would be 2.5 s, well past the delay and the clip, but no game time passes; the full
  // four frames of delay are still to come when the scale returns to 1.
  Step(40);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_TRUE(object.Exists());

  engine().SetTimeScale(1);
  Step(3);
  EXPECT_FALSE(player->IsPlaying());
  Step();
  EXPECT_TRUE(player->IsPlaying());
}

// Zero and a negative delay must behave alike: silent inside the call, then started in the first
// frame.
class ImmediateDelayTest : public SoundHelperTest, public ::testing::WithParamInterface<float> {};

TEST_P(ImmediateDelayTest, StartsAtTheFirstTickOfItsDelayNotInsideTheCall) {
  kc::AudioPlayer* player = SoundHelper::PlaySound(engine(), click, 1.0f, 1.0f, GetParam());
  const kc::Ref<kc::SceneObject> object = ObjectOf(player);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_TRUE(EventsNamed("play").empty());

  Step();
  EXPECT_TRUE(player->IsPlaying());
  ASSERT_EQ(EventsNamed("play").size(), 1u);
  EXPECT_EQ(EventsNamed("play")[0]["f"], 1);
  // The clip length runs from the start in frame 1, even at delay -1, so the object lasts through
  // frame 8 and goes in frame 9.
  Step(kClipFrames - 1);
  EXPECT_TRUE(object.Exists());
  Step();
  EXPECT_FALSE(object.Exists());
}

INSTANTIATE_TEST_SUITE_P(ZeroOrLess, ImmediateDelayTest, ::testing::Values(0.0f, -1.0f),
                         [](const auto& info) { return "Delay_" + kc::test::Spelled(info.param); });

TEST_F(SoundHelperTest, SetUpCountsTheDelayFromNowInGameTime) {
  Step(3);
  // Built by hand rather than by SoundHelper, so SetUp is tested by itself.
  kc::SceneObject& object = scene().CreateObject("Snd: click");
  object.AddComponent<kc::AudioPlayer>()->SetClip(click);
  auto* delay = object.AddComponent<SoundDelay>();
  delay->SetUp(0.25f);
  EXPECT_DOUBLE_EQ(delay->delay, 3 * kStep + 0.25);

  Step(3);
  EXPECT_FALSE(object.GetComponent<kc::AudioPlayer>()->IsPlaying());
  Step();
  EXPECT_TRUE(object.GetComponent<kc::AudioPlayer>()->IsPlaying());
  EXPECT_TRUE(delay->played);
}

// ---- The message forms ------------------------------------------------------------

TEST_F(SoundHelperTest, MessageFormSendsOnceWhenTheSoundHasStoppedThenGoes) {
  Step(2);
  kc::AudioPlayer* player = SoundHelper::PlaySound(engine(), click, &listenerObject, "SoundDone");
  const kc::Ref<kc::SceneObject> object = ObjectOf(player);

  Step(kClipFrames - 1);
  EXPECT_TRUE(listener->heardInFrames.empty());
  EXPECT_TRUE(object.Exists());
  Step();  // the clip has run to its end
  // The call came in frame 2 and the clip is eight frames long, so the message arrives in frame
  // 10, and the object goes in that same frame.
  EXPECT_EQ(listener->heardInFrames, std::vector<long>{2 + kClipFrames});
  EXPECT_FALSE(object.Exists());

  Step(kClipFrames);
  EXPECT_EQ(listener->heardInFrames.size(), 1u);
  EXPECT_TRUE(logs.empty());
}

TEST_F(SoundHelperTest, SoundMessageSetUpNamesTheTargetAndTheMessage) {
  kc::SceneObject& object = scene().CreateObject("Snd: click");
  object.AddComponent<kc::AudioPlayer>()->SetClip(click);
  auto* messenger = object.AddComponent<SoundMessage>();
  messenger->SetUp(&listenerObject, "SoundDone");
  EXPECT_EQ(messenger->target.Get(), &listenerObject);
  EXPECT_EQ(messenger->message, "SoundDone");

  Step();  // a player that never started counts as stopped
  EXPECT_EQ(listener->heardInFrames, std::vector<long>{1});
}

TEST_F(SoundHelperTest, MessageFormWithAClipShorterThanAFrameStillSendsOnce) {
  // A third of a frame, so the clip is over before the first step ends. A messenger that waited to
  // see the player running first could miss it and never send.
  const kc::ClipPtr blip = kc::SoundClip::Silent("blip", kStep / 3);
  const kc::Ref<kc::SceneObject> object =
      ObjectOf(SoundHelper::PlaySound(engine(), blip, kAt, &listenerObject, "SoundDone"));

  Step();
  EXPECT_EQ(listener->heardInFrames, std::vector<long>{1});
  EXPECT_FALSE(object.Exists());
  Step(3);
  EXPECT_EQ(listener->heardInFrames.size(), 1u);
}

TEST_F(SoundHelperTest, UnansweredMessageIsLoggedAndTheObjectGoesAllTheSame) {
  const kc::Ref<kc::SceneObject> object =
      ObjectOf(SoundHelper::PlaySound(engine(), click, &listenerObject, "NobodyAnswersThis"));

  Step(kClipFrames);
  EXPECT_TRUE(Logged(kc::LogLevel::Error, "NobodyAnswersThis"));
  // Exactly one entry: the message is not tried again, and the object's removal does not depend on
  // an answer.
  EXPECT_EQ(logs.size(), 1u);
  EXPECT_FALSE(object.Exists());
  EXPECT_TRUE(listener->heardInFrames.empty());
}

// A target that is gone (or was never given) when the sound ends hears nothing and
// nothing is reported; the sound object still removes itself.
class MissingTargetTest : public SoundHelperTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MissingTargetTest, SendsNothingLogsNothingAndStillGoes) {
  const bool targetDestroyedDuringTheSound = GetParam();
  kc::SceneObject& target = scene().CreateObject("Target");
  target.AddComponent<SoundListener>();
  // The target object is made and destroyed in both cases; with false the sound is given null, so
  // only this reference differs.
  const kc::Ref<kc::SceneObject> given = targetDestroyedDuringTheSound ? kc::Ref<kc::SceneObject>(&target) : nullptr;
  const kc::Ref<kc::SceneObject> object = ObjectOf(SoundHelper::PlaySound(engine(), click, given, "SoundDone"));

  Step(2);
  scene().Destroy(target);
  // Ten frames since the call in all, enough for the eight-frame clip to end with its target
  // already gone.
  Step(kClipFrames);
  EXPECT_FALSE(object.Exists());
  EXPECT_TRUE(logs.empty());
  EXPECT_TRUE(EventsNamed("message").empty());
}

INSTANTIATE_TEST_SUITE_P(DestroyedOrNeverSet, MissingTargetTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "TargetDestroyedDuringTheSound" : "TargetNeverSet");
});

}  // namespace
