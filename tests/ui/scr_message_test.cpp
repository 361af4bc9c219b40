/*
 * Tests scr_Message, a component that sends a named message to a target object after a delay in
 * game time and then removes itself. The fixture holds an owner object with a Listener that
 * records each message with its frame number; tests attach messengers, step the engine and compare
 * the record. A step lasts an eighth of a second, so a delay converts directly into the frame in
 * which the message must arrive. The later tests cover failed sends, destruction before the time
 * is up, and messages that destroy their own target.
 */
#include "ui/scr_Message.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "support/engine_fixture.h"

namespace {

using Heard = std::vector<std::string>;

// Answers a few named messages and notes each as "<frame> <message> [argument]".
class Listener : public kc::Component {
  KC_COMPONENT(Listener)
 public:
  // Links message names to methods. A name that isn't listed here has no receiver, which the test
  // with "NoSuchOperation" relies on.
  static void Describe(kc::TypeBuilder<Listener>& t) {
    t.Message("Ping", &Listener::Ping);
    t.Message("TakeInt", &Listener::TakeInt);
    t.Message("TakeText", &Listener::TakeText);
    t.Message("Vanish", &Listener::Vanish);
  }

  void Ping() { Note("Ping"); }
  void TakeInt(int value) { Note("TakeInt " + std::to_string(value)); }
  void TakeText(std::string text) { Note("TakeText " + text); }
  void Vanish() {
    // Noted first, because the next call destroys the object that carries this listener.
    Note("Vanish");
    GetEngine().GetScene().Destroy(GetObject());
  }

  Heard heard;

 private:
  void Note(const std::string& what) { heard.push_back(std::to_string(GetEngine().GetTime().frameCount) + " " + what); }
};
KC_DEFINE_COMPONENT(Listener)

// Attaches a messenger from inside its own first frame tick, as screens and card
// handlers do, and notes what had been heard when that call returned.
class TickSender : public kc::Component {
  KC_COMPONENT(TickSender)
 public:
  static void Describe(kc::TypeBuilder<TickSender>&) {}

  void Update() override {
    // Update runs every frame; the flag keeps it to a single messenger.
    if (sent) return;
    sent = true;
    GetObject().AddComponent<scr_Message>()->Init(&GetObject(), "Ping", 0);
    heardWhenCallReturned = GetObject().GetComponent<Listener>()->heard;
  }

  bool sent = false;
  // Empty until the tick has run, so a test can tell "nothing was heard" from "never got there".
  std::optional<Heard> heardWhenCallReturned;
};
KC_DEFINE_COMPONENT(TickSender)

// An eighth of a second is exact in binary, so delays land on known frames.
constexpr float kStep = 0.125f;

class MessageTest : public kc::test::EngineTest {
 protected:
  MessageTest()
      : EngineTest(KC_TEST_FIXTURES "/assets", kStep),
        owner(scene().CreateObject("Owner")),
        listener(owner.AddComponent<Listener>()) {}

  // A messenger on `carrier` (the owner unless given) sending to the owner.
  scr_Message* Attach(const std::string& message, float delay, kc::SceneObject* carrier = nullptr) {
    auto* messenger = (carrier ? *carrier : owner).AddComponent<scr_Message>();
    messenger->Init(&owner, message, delay);
    return messenger;
  }

  // Counts by dynamic type, because the component list mixes all kinds and GetComponent would hide
  // a second messenger.
  static std::size_t MessengersOn(const kc::SceneObject& object) {
    const auto& components = object.Components();
    return static_cast<std::size_t>(std::count_if(components.begin(), components.end(), [](const auto& c) {
      return dynamic_cast<scr_Message*>(c.get()) != nullptr;
    }));
  }
  std::size_t Errors() const {
    return static_cast<std::size_t>(
        std::count_if(logs.begin(), logs.end(), [](const kc::LogLine& l) { return l.level == kc::LogLevel::Error; }));
  }

  // Must stay declared before the listener: members are initialised in this order, and the
  // listener is added to the owner.
  kc::SceneObject& owner;
  Listener* listener;
};

// sendFrame is the first frame at which the summed game time reaches the delay. For 0.3 s that is
// frame 3, since two frames give 0.25 and three give 0.375. At half speed a frame counts 0.0625 s,
// so 0.5 s takes 8.
struct DelayCase {
  const char* name;
  float delay;
  float timeScale;
  int sendFrame;
};
void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }

class MessageDelay : public MessageTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(MessageDelay, SendsOnceOnTheFirstTickAtWhichTheGameTimeHasPassed) {
  const DelayCase& c = GetParam();
  engine().SetTimeScale(c.timeScale);
  Attach("Ping", c.delay);
  EXPECT_TRUE(listener->heard.empty()) << "sent inside the caller's own call";

  // Stops one frame short of the send; for the zero delay this is no frame at all.
  Step(c.sendFrame - 1);
  EXPECT_TRUE(listener->heard.empty());
  // Far more frames than needed, so a message sent twice would show up in the list.
  Step(20);

  EXPECT_EQ(listener->heard, (Heard{std::to_string(c.sendFrame) + " Ping"}));
  EXPECT_EQ(MessengersOn(owner), 0u);
  EXPECT_EQ(owner.GetComponent<Listener>(), listener) << "only the messenger goes";
  EXPECT_EQ(Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, MessageDelay,
                         ::testing::Values(DelayCase{"ZeroDelayOnTheFirstTick", 0, 1, 1},
                                           DelayCase{"DelayReachedExactly", 0.5f, 1, 4},
                                           DelayCase{"DelayBetweenTwoTicks", 0.3f, 1, 3},
                                           DelayCase{"HalfSpeedTakesTwiceTheFrames", 0.5f, 0.5f, 8},
                                           DelayCase{"DoubleSpeedTakesHalf", 0.5f, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageTest, TimeScaleZeroHoldsTheMessage) {
  engine().SetTimeScale(0);
  Attach("Ping", 0.25f);
  Step(50);
  EXPECT_TRUE(listener->heard.empty());

  engine().SetTimeScale(1);
  Step(2);

  // Fifty frames at scale 0 add no game time; two more of 0.125 s make up the 0.25 s, hence frame
  // 52.
  EXPECT_EQ(listener->heard, (Heard{"52 Ping"}));
}

// The sender attaches its messenger during frame 1. Even with no delay the message must not arrive
// inside that call, nor later in the same frame, but in frame 2.
TEST_F(MessageTest, ZeroDelayFromInsideAFrameTickWaitsForTheMessengersOwnTick) {
  auto* sender = owner.AddComponent<TickSender>();

  Step(2);

  ASSERT_TRUE(sender->heardWhenCallReturned.has_value());
  EXPECT_TRUE(sender->heardWhenCallReturned->empty());
  EXPECT_EQ(listener->heard, (Heard{"2 Ping"}));
}

struct ParamCase {
  const char* name;
  std::string message;
  std::optional<kc::MessageArg> param;
  std::string expected;
};
void PrintTo(const ParamCase& c, std::ostream* os) { *os << c.name; }

class MessageParam : public MessageTest, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(MessageParam, DeliversTheArgumentOnlyWhenOneWasGiven) {
  const ParamCase& c = GetParam();
  auto* messenger = owner.AddComponent<scr_Message>();
  // Init has one form with an argument before the delay and one without; an empty param selects
  // the shorter one.
  if (c.param) {
    messenger->Init(&owner, c.message, *c.param, 0.25f);
  } else {
    messenger->Init(&owner, c.message, 0.25f);
  }
  EXPECT_EQ(messenger->GetMessage(), c.message);

  Step(3);

  EXPECT_EQ(listener->heard, (Heard{"2 " + c.expected}));
  EXPECT_EQ(Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageParam,
    ::testing::Values(ParamCase{"WithoutParam", "Ping", std::nullopt, "Ping"},
                      ParamCase{"IntParam", "TakeInt", kc::MessageArg{7}, "TakeInt 7"},
                      ParamCase{"TextParam", "TakeText", kc::MessageArg{std::string("cat")}, "TakeText cat"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageTest, TwoMessengersOnOneObjectEachRemoveOnlyThemselves) {
  Attach("Ping", 0.25f);
  scr_Message* later = owner.AddComponent<scr_Message>();
  later->Init(&owner, "TakeInt", 5, 0.5f);

  Step(2);
  EXPECT_EQ(listener->heard, (Heard{"2 Ping"}));
  EXPECT_EQ(MessengersOn(owner), 1u);
  // With the first messenger gone, the lookup must find the second, so the removal hit the right
  // one.
  EXPECT_EQ(owner.GetComponent<scr_Message>(), later);

  Step(2);
  EXPECT_EQ(listener->heard, (Heard{"2 Ping", "4 TakeInt 5"}));
  EXPECT_EQ(MessengersOn(owner), 0u);
}

TEST_F(MessageTest, MessageThatDestroysItsOwnObjectTakesEveryMessengerWithIt) {
  // These references turn false once their object is destroyed, so they can be tested where a
  // plain pointer would dangle.
  const kc::Ref<kc::SceneObject> ownerRef(&owner);
  const kc::Ref<scr_Message> sending(Attach("Vanish", 0.25f));
  const kc::Ref<scr_Message> pending(Attach("Ping", 0.5f));

  Step(2);
  EXPECT_FALSE(ownerRef);
  EXPECT_FALSE(sending);
  EXPECT_FALSE(pending);
  // Runs past frame 4, when the pending message would have been due, to show that it is neither
  // sent nor reported.
  Step(10);

  EXPECT_EQ(Errors(), 0u);
}

TEST_F(MessageTest, UnansweredNameIsReportedOnceAndTheMessengerStillGoes) {
  Attach("NoSuchOperation", 0.25f);

  Step(12);

  // A failed send isn't repeated: twelve frames give one error, and the messenger removes itself
  // as after a successful send.
  EXPECT_EQ(Errors(), 1u);
  EXPECT_TRUE(Logged(kc::LogLevel::Error, "NoSuchOperation"));
  EXPECT_EQ(MessengersOn(owner), 0u);
}

TEST_F(MessageTest, MessengerWithoutTargetIsReportedOnceAndGoes) {
  // A null target is accepted by Init; the error comes when the message is due, and it names the
  // message.
  owner.AddComponent<scr_Message>()->Init(nullptr, "Ping", 0);

  Step(5);

  EXPECT_EQ(Errors(), 1u);
  EXPECT_TRUE(Logged(kc::LogLevel::Error, "Ping"));
  EXPECT_EQ(MessengersOn(owner), 0u);
  EXPECT_TRUE(listener->heard.empty());
}

enum class Cancel { DestroyTheMessenger, DestroyItsObject };

struct CancelCase {
  const char* name;
  Cancel how;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class MessageCancel : public MessageTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(MessageCancel, DestroyingBeforeTheTimeCancelsSilently) {
  // A separate object carries the messenger, so the listener on the owner survives both kinds of
  // destruction and would hear a message that still got out.
  kc::SceneObject& caller = scene().CreateObject("Caller");
  scr_Message* messenger = Attach("Ping", 0.5f, &caller);
  Step(2);

  if (GetParam().how == Cancel::DestroyTheMessenger) {
    scene().Destroy(*messenger);
  } else {
    scene().Destroy(caller);
  }
  Step(10);

  EXPECT_TRUE(listener->heard.empty());
  // Looks at the whole log and not just at errors, since cancelling must leave no trace.
  EXPECT_TRUE(logs.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, MessageCancel,
                         ::testing::Values(CancelCase{"DestroyTheMessenger", Cancel::DestroyTheMessenger},
                                           CancelCase{"DestroyItsObject", Cancel::DestroyItsObject}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageTest, KillMessengerDestroysTheWholeObjectCarryingIt) {
  kc::SceneObject& caller = scene().CreateObject("Caller");
  // An unrelated component on the same object, which goes down with it.
  caller.AddComponent<Listener>();
  const kc::Ref<kc::SceneObject> callerRef(&caller);
  scr_Message* messenger = Attach("Ping", 0.5f, &caller);

  // Unlike the messenger's own removal after sending, this destroys the carrier, so the pointer
  // must not be used afterwards.
  messenger->KillMessenger();
  Step(10);

  EXPECT_FALSE(callerRef);
  EXPECT_TRUE(listener->heard.empty());
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
