// Named messages: arguments and their conversions, who hears a message, what an
// unanswered or a failing message writes to the log, and the trace.
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/component_type.h"
#include "platform/core/engine.h"
#include "platform/core/message.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each handler records its name and the value it was given, so a test sees both which handler ran
// and what the argument had become after conversion.
class Receiver : public Component {
  KC_COMPONENT(Receiver)
 public:
  static void Describe(TypeBuilder<Receiver>& t) {
    t.Message("Ping", &Receiver::Ping);
    t.Message("SetScore", &Receiver::SetScore);
    t.Message("SetLevel", &Receiver::SetLevel);
    t.Message("SetLabel", &Receiver::SetLabel);
    t.Message("SetFlag", &Receiver::SetFlag);
    t.Message("Follow", &Receiver::Follow);
    t.Message("Fail", &Receiver::Fail);
    t.Message("Grow", &Receiver::Grow);
  }

  std::vector<std::string> heard;
  void Ping() { heard.push_back("Ping"); }
  void SetScore(int v) { heard.push_back("SetScore " + std::to_string(v)); }
  // std::to_string writes a float with six decimals, which is why 0.25 is expected as "0.250000"
  // and the int 2 as "2.000000".
  void SetLevel(float v) { heard.push_back("SetLevel " + std::to_string(v)); }
  void SetLabel(const std::string& v) { heard.push_back("SetLabel " + v); }
  void SetFlag(bool v) { heard.push_back(v ? "SetFlag true" : "SetFlag false"); }
  void Follow(Ref<SceneObject> o) { heard.push_back("Follow " + (o ? o->Name() : std::string("nobody"))); }
  void Fail() { throw std::runtime_error("cannot fail quietly"); }
  // Adds a component to its own object while the message is being delivered.
  void Grow() {
    heard.push_back("Grow");
    // The new component answers "Grow" as well. If delivery went on to components added meanwhile,
    // each would add another and the message would never finish.
    GetObject().AddComponent<Receiver>();
  }
};
KC_DEFINE_COMPONENT(Receiver)

// Another class answering some of the same names.
class Echo : public Component {
  KC_COMPONENT(Echo)
 public:
  static void Describe(TypeBuilder<Echo>& t) {
    t.Message("Ping", &Echo::Ping);
    // "Fail" and "Grow" lead to the same counter as "Ping", so pings shows whether Echo was
    // reached by a message whose Receiver handler throws or changes the component list.
    t.Message("Fail", &Echo::Ping);
    t.Message("Grow", &Echo::Ping);
  }
  int pings = 0;
  void Ping() { ++pings; }
};
KC_DEFINE_COMPONENT(Echo)

// Answers nothing.
class Deaf : public Component {
  KC_COMPONENT(Deaf)
 public:
  static void Describe(TypeBuilder<Deaf>&) {}
};
KC_DEFINE_COMPONENT(Deaf)

class CoreMessage : public test::EngineTest {
 protected:
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const auto& line : logs)
      if (line.level == LogLevel::Error) errors.push_back(line.text);
    return errors;
  }
};

struct ArgumentCase {
  const char* name;
  const char* message;
  // An empty {} means the message is sent without any argument, which is different from sending an
  // empty reference.
  MessageArg arg;
  const char* heard;        // "" when the handler must not run
  const char* errorPart;    // "" when nothing may be logged
};

class CoreMessageArgument : public CoreMessage, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(CoreMessageArgument, ReachesTheHandlerOrLogsAnError) {
  const ArgumentCase& c = GetParam();
  SceneObject& target = scene().CreateObject("Target");
  Receiver& r = *target.AddComponent<Receiver>();

  scene().SendMessage(target, c.message, c.arg);

  // Looks at the first character, so "" counts as nothing expected. In that case the handler must
  // not have run at all, not even with a default value.
  if (*c.heard) {
    EXPECT_THAT(r.heard, ElementsAre(c.heard));
  } else {
    EXPECT_THAT(r.heard, IsEmpty());
  }
  if (*c.errorPart) {
    // Exactly one error is wanted, and it has to name the message and the target so that the
    // failed send can be traced from the log alone.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], ::testing::HasSubstr(c.errorPart));
    EXPECT_THAT(Errors()[0], ::testing::HasSubstr(c.message));
    EXPECT_THAT(Errors()[0], ::testing::HasSubstr("\"Target\""));
  } else {
    EXPECT_THAT(Errors(), IsEmpty());
  }
}

// Numbers convert both ways between int and float: 4.0f arrives as 4 and 2 as 2.0. Nothing else
// converts: the string "3" is not parsed into an int, 3 is not turned into text, and 1 is not
// accepted as a bool.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CoreMessageArgument,
    ::testing::Values(ArgumentCase{"NoArgument", "Ping", {}, "Ping", ""},
                      ArgumentCase{"Int", "SetScore", 3, "SetScore 3", ""},
                      ArgumentCase{"FloatToInt", "SetScore", 4.0f, "SetScore 4", ""},
                      ArgumentCase{"Float", "SetLevel", 0.25f, "SetLevel 0.250000", ""},
                      ArgumentCase{"IntToFloat", "SetLevel", 2, "SetLevel 2.000000", ""},
                      ArgumentCase{"String", "SetLabel", std::string("cat"), "SetLabel cat", ""},
                      ArgumentCase{"Bool", "SetFlag", true, "SetFlag true", ""},
                      ArgumentCase{"StringForInt", "SetScore", std::string("3"), "", "wrong type"},
                      ArgumentCase{"IntForString", "SetLabel", 3, "", "wrong type"},
                      ArgumentCase{"IntForBool", "SetFlag", 1, "", "wrong type"},
                      ArgumentCase{"MissingArgument", "SetScore", {}, "", "needs an argument"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreMessage, ObjectReferenceArgumentArrives) {
  SceneObject& target = scene().CreateObject("Target");
  Receiver& r = *target.AddComponent<Receiver>();
  SceneObject& leader = scene().CreateObject("Leader");

  scene().SendMessage(target, "Follow", Ref<SceneObject>(&leader));
  // An empty reference is still an argument, so the handler runs and has to check it. It is not
  // reported as missing, unlike SetScore sent with {}.
  scene().SendMessage(target, "Follow", Ref<SceneObject>());

  EXPECT_THAT(r.heard, ElementsAre("Follow Leader", "Follow nobody"));
}

struct DeliveryCase {
  const char* name;
  Delivery delivery;
  bool receiverThere;
  bool errorLogged;
};

class CoreMessageDelivery : public CoreMessage, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(CoreMessageDelivery, OnlyAnUnansweredRequiredMessageIsAnError) {
  const DeliveryCase& c = GetParam();
  SceneObject& target = scene().CreateObject("Target");
  // Deaf is there in every case, so the target always has a component. What counts is whether one
  // of them knows the message, not whether there are any.
  target.AddComponent<Deaf>();
  if (c.receiverThere) target.AddComponent<Receiver>();

  const bool answered = scene().SendMessage(target, "Ping", {}, c.delivery);

  EXPECT_EQ(answered, c.receiverThere);
  if (c.errorLogged) {
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], ::testing::HasSubstr("Ping"));
    EXPECT_THAT(Errors()[0], ::testing::HasSubstr("\"Target\""));
  } else {
    // Checks the whole log and not only the errors, so an optional message that nobody answers may
    // not leave even a warning.
    EXPECT_THAT(logs, IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Deliveries, CoreMessageDelivery,
    ::testing::Values(DeliveryCase{"RequiredUnanswered", Delivery::RequireReceiver, false, true},
                      DeliveryCase{"RequiredAnswered", Delivery::RequireReceiver, true, false},
                      DeliveryCase{"OptionalUnanswered", Delivery::ReceiverOptional, false, false},
                      DeliveryCase{"OptionalAnswered", Delivery::ReceiverOptional, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreMessage, ReachesEveryAnsweringComponentOfTheTargetOnly) {
  SceneObject& target = scene().CreateObject("Target");
  Receiver& first = *target.AddComponent<Receiver>();
  Receiver& disabled = *target.AddComponent<Receiver>();
  // Being disabled holds back Start and Update but not messages: this component must hear "Ping"
  // just like the first.
  disabled.SetEnabled(false);
  target.AddComponent<Deaf>();
  Echo& echo = *target.AddComponent<Echo>();
  SceneObject& child = scene().CreateObject("Child");
  // The child answers "Ping" too, so its empty list shows that a message does not travel down the
  // hierarchy.
  child.SetParent(&target);
  Receiver& inChild = *child.AddComponent<Receiver>();
  Receiver& elsewhere = *scene().CreateObject("Elsewhere").AddComponent<Receiver>();

  EXPECT_TRUE(scene().SendMessage(target, "Ping"));

  EXPECT_THAT(first.heard, ElementsAre("Ping"));
  EXPECT_THAT(disabled.heard, ElementsAre("Ping"));
  EXPECT_EQ(echo.pings, 1);
  EXPECT_THAT(inChild.heard, IsEmpty());
  EXPECT_THAT(elsewhere.heard, IsEmpty());
}

TEST_F(CoreMessage, AnsweredMessagesAreTracedUnlessAskedNotTo) {
  SceneObject& target = scene().CreateObject("Target");
  target.AddComponent<Receiver>();

  scene().SendMessage(target, "Ping");
  // The last argument turns tracing off for this one message. Receiver does answer "SetLevel", so
  // its absence from the trace comes from that argument and not from a failed delivery.
  scene().SendMessage(target, "SetLevel", 0.5f, Delivery::ReceiverOptional, false);

  const auto traced = EventsNamed("message");
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_EQ(traced[0]["name"], "Ping");
  EXPECT_EQ(traced[0]["target"], "Target");
}

TEST_F(CoreMessage, FailingHandlerIsLoggedAndTheOthersStillHear) {
  SceneObject& target = scene().CreateObject("Target");
  target.AddComponent<Receiver>();
  // Echo is added after Receiver, so the message gets to it only if delivery goes on past the
  // handler that throws.
  Echo& echo = *target.AddComponent<Echo>();

  // The exception does not come out of SendMessage; it ends up in the log, and the message still
  // counts as answered.
  EXPECT_TRUE(scene().SendMessage(target, "Fail"));

  EXPECT_EQ(echo.pings, 1);
  ASSERT_EQ(Errors().size(), 1u);
  for (const char* part : {"Fail", "Receiver", "\"Target\"", "cannot fail quietly"})
    EXPECT_THAT(Errors()[0], ::testing::HasSubstr(part));
}

TEST_F(CoreMessage, ComponentAddedByAHandlerHearsOnlyLaterMessages) {
  SceneObject& target = scene().CreateObject("Target");
  Receiver& grower = *target.AddComponent<Receiver>();

  scene().SendMessage(target, "Grow");
  // Must hold before index 1 is used below. The cast there relies on Grow adding a Receiver.
  ASSERT_EQ(target.Components().size(), 2u);
  auto& added = static_cast<Receiver&>(*target.Components()[1]);
  // Empty although the component was already in the list before SendMessage returned: the message
  // goes only to those present when it was sent.
  EXPECT_THAT(added.heard, IsEmpty());

  scene().SendMessage(target, "Ping");
  EXPECT_THAT(grower.heard, ElementsAre("Grow", "Ping"));
  EXPECT_THAT(added.heard, ElementsAre("Ping"));
}

TEST_F(CoreMessage, ComponentsAfterAGrowingHandlerStillHearItOnce) {
  // The list is full when the first handler adds to it, so it moves mid-delivery.
  SceneObject& target = scene().CreateObject("Target");
  Receiver& grower = *target.AddComponent<Receiver>();
  Echo& echo = *target.AddComponent<Echo>();
  // A vector whose size equals its capacity must move its elements to new storage on the next
  // addition. This check makes sure the test really covers that; with room to spare, delivery
  // would carry on over unmoved storage and prove nothing.
  ASSERT_EQ(target.Components().capacity(), target.Components().size());

  EXPECT_TRUE(scene().SendMessage(target, "Grow"));

  // Exactly one entry each here and for Echo: a delivery that lost its place when the list moved
  // could skip a component or call one twice.
  EXPECT_THAT(grower.heard, ElementsAre("Grow"));
  EXPECT_EQ(echo.pings, 1);
  ASSERT_EQ(target.Components().size(), 3u);
  EXPECT_THAT(static_cast<Receiver&>(*target.Components()[2]).heard, IsEmpty());
}

TEST_F(CoreMessage, AfterAComponentIsDestroyedTheRestAnswerAsTheirOwnClass) {
  // Deaf leaves from the middle; Receiver and Echo, either side of it, answer
  // "SetScore" differently: Echo does not know it, Receiver needs its argument.
  SceneObject& target = scene().CreateObject("Target");
  Echo& before = *target.AddComponent<Echo>();
  Deaf& leaving = *target.AddComponent<Deaf>();
  Receiver& after = *target.AddComponent<Receiver>();
  scene().Destroy(leaving);
  // Destroy takes effect when the frame runs, so Deaf leaves the list only in this Step.
  Step();
  ASSERT_EQ(target.Components().size(), 2u);

  // Echo does not know "SetScore", yet the result is true and nothing is logged, since one
  // answering component is enough.
  EXPECT_TRUE(scene().SendMessage(target, "SetScore", 7));
  EXPECT_TRUE(scene().SendMessage(target, "Ping"));

  // Getting 7, and then "Ping", shows that Receiver is still matched with its own handlers after
  // moving from index 2 to index 1.
  EXPECT_THAT(after.heard, ElementsAre("SetScore 7", "Ping"));
  EXPECT_EQ(before.pings, 1);
  EXPECT_THAT(Errors(), IsEmpty());
}

}  // namespace
}  // namespace kc
