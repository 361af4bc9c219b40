/*
 * Alternates between a counted wait and one tween along `path`. `Update` adds frame time while the
 * current screen allows it and starts the flight when the wait is used up; the tween's "Moved"
 * message then ends the flight and lets counting resume. The screen is consulted only between
 * flights.
 */
#include "decor/scr_HiddenShip.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/tween/tweens.h"
#include "screens/menu_screen_id.h"
#include "screens/scr_FiniteStateMachine.h"

KC_DEFINE_COMPONENT(scr_HiddenShip)

namespace {
constexpr float kFlightSeconds = 25.0f;
}  // namespace

void scr_HiddenShip::Describe(kc::TypeBuilder<scr_HiddenShip>& t) {
  t.Field("path", &scr_HiddenShip::path);
  t.Field("menuHandler", &scr_HiddenShip::menuHandler);
  t.Message("Moved", &scr_HiddenShip::Moved);
}

void scr_HiddenShip::Start() {
  // Must be read before any flight moves the ship, since `Moved` puts it back here.
  startPos = GetObject().Position();
  // The first wait is whole seconds; later ones are drawn as reals.
  nextTime = GetEngine().Random().Range(20, 30);
}

void scr_HiddenShip::Update() {
  if (isActive || !MayFly()) return;
  kc::Engine& engine = GetEngine();
  timer += engine.GetTime().deltaTime;
  if (timer + kc::kTimeSlack < nextTime) return;
  engine.GetTweens().MoveAlongPath(GetObject(), path,
                                   {.time = kFlightSeconds, .ease = kc::Ease::Linear, .onComplete = "Moved"});
  isActive = true;
  // The next wait starts counting only after the 25 s flight, so flights start at least 45 to 55 s
  // apart.
  nextTime = engine.Random().Range(20.0f, 30.0f);
  timer = 0;
}

void scr_HiddenShip::Moved() {
  isActive = false;
  GetObject().SetPosition(startPos);
}

bool scr_HiddenShip::MayFly() const {
  // No machine counts as no current screen: the ship stays hidden.
  const scr_FiniteStateMachine* machine = menuHandler.Get();
  const scr_FsmBaseState* screen = machine ? machine->CurrentState().Get() : nullptr;
  return screen && screen->id != SCREEN_GAME;
}
