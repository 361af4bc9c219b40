// The card handler under calmer motion, against the same play without it: a page
// turn and the way home keep their frames to the frame, while with calmer motion
// the cards and the buttons stay where they are and fade (the leaving card out,
// then the new one in, within the slide's half second) instead of flying.
#include "cards/scr_gameHandler.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"
#include "platform/tween/tweens.h"
#include "screens/scr_screenGame.h"
#include "support/card_play_fixture.h"
#include "support/case_name.h"
#include "ui/scr_button.h"

namespace {

using kc::test::FramesFor;

struct MotionCase {
  const char* name;
  bool calm;
};
void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }

// Every view of the object's hierarchy shows the same alpha (their own is 1 in
// these templates); that alpha, or nullopt when they differ.
std::optional<float> Alpha(const kc::SceneObject& object) {
  std::vector<float> alphas;
  for (const auto* view : object.GetComponentsInChildren<kc::SpriteView>()) alphas.push_back(view->color.a);
  for (const auto* label : object.GetComponentsInChildren<kc::TextLabel>()) alphas.push_back(label->color.a);
  for (float a : alphas)
    if (a != alphas.front()) return std::nullopt;
  return alphas.empty() ? std::nullopt : std::optional<float>(alphas.front());
}

// Where an object stands and how clear it is, frame by frame.
struct Seen {
  kc::Vec3 at;
  float alpha;
};

class CardMotionTest : public kc::test::CardPlayTest, public ::testing::WithParamInterface<MotionCase> {
 protected:
  void SetUp() override { engine().GetTweens().SetCalm(GetParam().calm); }
  scr_button& Next() { return *Screen()->currentNextButton; }
  scr_button& Home() { return *Screen()->currentHomeButton; }
  // Steps a frame and notes each object as it is at the frame's end.
  void StepAndSee(const std::vector<kc::SceneObject*>& objects, std::vector<std::vector<Seen>>& seen) {
    Step();
    seen.resize(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const std::optional<float> alpha = Alpha(*objects[i]);
      ASSERT_TRUE(alpha) << objects[i]->Name() << " fades as one, frame " << Frame();
      seen[i].push_back({objects[i]->Position(), *alpha});
    }
  }
};

TEST_P(CardMotionTest, APageTurnEndsOnItsFrameAndOnlyWithCalmerMotionFadesTheCardsInPlace) {
  ChooseDeck("play_colours");
  StartPlaying();
  kc::SceneObject* leaving = CurrentCard();
  const kc::Vec3 standsAt = leaving->Position();
  const long turn = Tap(Next());
  kc::SceneObject* arriving = CurrentCard();
  ASSERT_NE(arriving, leaving);

  // The frames of the turn after the one it began in, the last being the arrival's.
  const long slide = FramesFor(0.5), half = FramesFor(0.25);
  std::vector<std::vector<Seen>> seen;
  for (long f = 1; f < slide; ++f) StepAndSee({leaving, arriving}, seen);
  Step();
  EXPECT_EQ(MessageFrames("MovedInCard").back(), turn + slide);
  EXPECT_EQ(CardObjects(), (std::vector<kc::SceneObject*>{arriving}));
  ASSERT_EQ(Alpha(*arriving), 1.0f);
  EXPECT_EQ(arriving->Position(), standsAt);

  const std::vector<Seen>& out = seen[0];
  const std::vector<Seen>& in = seen[1];
  bool leavingMoved = false, arrivingMoved = false;
  for (long f = 1; f < slide; ++f) {
    const Seen& o = out[f - 1];
    const Seen& i = in[f - 1];
    leavingMoved = leavingMoved || !(o.at == standsAt);
    arrivingMoved = arrivingMoved || !(i.at == standsAt);
    if (!GetParam().calm) {
      EXPECT_EQ(o.alpha, 1.0f) << "frame " << f;
      EXPECT_EQ(i.alpha, 1.0f) << "frame " << f;
      continue;
    }
    // Out over the first half, straight down; in over the second, straight up.
    const float outShare = f < half ? 1.0f - static_cast<float>(f) / half : 0.0f;
    const float inShare = f <= half ? 0.0f : static_cast<float>(f - half) / half;
    EXPECT_NEAR(o.alpha, outShare, 1e-5) << "frame " << f;
    EXPECT_NEAR(i.alpha, inShare, 1e-5) << "frame " << f;
  }
  EXPECT_EQ(leavingMoved, !GetParam().calm) << "the leaving card slides out only without calmer motion";
  EXPECT_EQ(arrivingMoved, !GetParam().calm) << "the new card is in place at once with it";
}

TEST_P(CardMotionTest, TheWayHomeEndsOnItsFrameAndOnlyWithCalmerMotionFadesWhatItWouldDrop) {
  ChooseDeck("play_colours");
  StartPlaying();
  kc::SceneObject* card = CurrentCard();
  kc::SceneObject* next = &Next().GetObject();
  kc::SceneObject* label = QuestionLabel();
  const kc::Vec3 cardAt = card->Position(), nextAt = next->Position();
  const long home = Tap(Home());

  std::vector<std::vector<Seen>> seen;
  const long exit = FramesFor(0.9);
  for (long f = 1; f < exit; ++f) StepAndSee({card, next, label}, seen);
  Step();
  EXPECT_EQ(MessageFrames("TransitionOffDone"), (std::vector<long>{home + exit}));

  const std::vector<Seen>& c = seen[0];
  const std::vector<Seen>& n = seen[1];
  const std::vector<Seen>& l = seen[2];
  if (!GetParam().calm) {
    EXPECT_NE(c.back().at.x, cardAt.x);
    EXPECT_NE(n.back().at.y, nextAt.y);
    for (long f = 1; f < exit; ++f) {
      EXPECT_EQ(c[f - 1].alpha, 1.0f) << "frame " << f;
      EXPECT_EQ(l[f - 1].alpha, 1.0f) << "frame " << f;
    }
    return;
  }
  const long cardFade = FramesFor(0.25), labelFade = FramesFor(0.2);
  for (long f = 1; f < exit; ++f) {
    EXPECT_EQ(c[f - 1].at, cardAt) << "frame " << f;
    EXPECT_EQ(n[f - 1].at, nextAt) << "frame " << f;
    const float share = f < cardFade ? 1.0f - static_cast<float>(f) / cardFade : 0.0f;
    EXPECT_NEAR(c[f - 1].alpha, share, 1e-5) << "frame " << f;
    EXPECT_NEAR(n[f - 1].alpha, share, 1e-5) << "frame " << f;
    // The label is clear by the time its drop begins and puts it out of sight.
    if (f < labelFade) {
      EXPECT_GT(l[f - 1].alpha, 0.0f) << "frame " << f;
    } else {
      EXPECT_EQ(l[f - 1].alpha, 0.0f) << "frame " << f;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Motion, CardMotionTest,
                         ::testing::Values(MotionCase{"Lively", false}, MotionCase{"Calm", true}),
                         kc::test::CaseName{});

}  // namespace
