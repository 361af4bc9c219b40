/*
 * Runs a cycle of waiting, rising and sinking, driven by frame time and by tween completion
 * messages. `Update` counts up to a drawn wait and starts the rise, whose end calls `MovedIn`;
 * that starts the descent, whose end calls `MovedOut`. `isActive` spans both tweens and keeps
 * `Update` from counting or starting another peek meanwhile.
 */
#include "decor/scr_HiddenRedWumble.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/tween/tweens.h"
#include "screens/menu_screen_id.h"
#include "screens/scr_FiniteStateMachine.h"

KC_DEFINE_COMPONENT(scr_HiddenRedWumble)

namespace {
constexpr float kPeekHeight = 1.5f;
constexpr float kHidingHeight = 0.1f;
}  // namespace

void scr_HiddenRedWumble::Describe(kc::TypeBuilder<scr_HiddenRedWumble>& t) {
  t.Field("menuHandler", &scr_HiddenRedWumble::menuHandler);
  // These names must match the `onComplete` strings: if a message did not arrive, `isActive` would
  // stay true and no further peek would start.
  t.Message("MovedIn", &scr_HiddenRedWumble::MovedIn);
  t.Message("MovedOut", &scr_HiddenRedWumble::MovedOut);
}

void scr_HiddenRedWumble::Start() {
  nextTime = DrawWait();
  // A move to where it stands, in no time: nothing visible, but it takes over from
  // any position tween already running on the character.
  kc::SceneObject& self = GetObject();
  GetEngine().GetTweens().MoveTo(self, self.Position(), {.time = 0});
}

void scr_HiddenRedWumble::Update() {
  if (isActive || !MayPeek()) return;
  kc::Engine& engine = GetEngine();
  timer += engine.GetTime().deltaTime;
  if (timer + kc::kTimeSlack < nextTime) return;
  engine.GetTweens().MoveTo(GetObject(), kc::Axis::Y, kPeekHeight,
                            {.time = 1.5f, .ease = kc::Ease::OutSine, .onComplete = "MovedIn"});
  isActive = true;
  // Drawn as the peek starts, but not counted against until `MovedOut` clears `isActive`.
  nextTime = DrawWait();
  timer = 0;
}

void scr_HiddenRedWumble::MovedIn() {
  GetEngine().GetTweens().MoveTo(GetObject(), kc::Axis::Y, kHidingHeight,
                                 {.time = 0.5f, .delay = 1.0f, .ease = kc::Ease::InSine, .onComplete = "MovedOut"});
}

void scr_HiddenRedWumble::MovedOut() { isActive = false; }

bool scr_HiddenRedWumble::MayPeek() const {
  // No machine counts as no current screen: the character stays hidden.
  const scr_FiniteStateMachine* machine = menuHandler.Get();
  const scr_FsmBaseState* screen = machine ? machine->CurrentState().Get() : nullptr;
  return screen && screen->id == SCREEN_CATEGORY;
}

// With the 3 s that a peek takes, one peek starts at least 15 to 31 s after the last.
float scr_HiddenRedWumble::DrawWait() { return GetEngine().Random().Range(12.0f, 28.0f); }
