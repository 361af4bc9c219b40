#pragma once
// The base of every screen of the main scene. A screen sits on a template; the
// screen state machine clones it, enters it, runs it once per frame and, when the
// screen asks for another screen, exits it and waits for the screen to remove its
// own scene object.
#include "platform/core/component.h"
#include "platform/core/component_type.h"

class scr_FsmBaseState : public kc::Component {
  KC_COMPONENT(scr_FsmBaseState)
 public:
  static void Describe(kc::TypeBuilder<scr_FsmBaseState>& t);

  int id = 0;  // a MenuScreenID; authored on the template, fixed at run time

  // The id of the screen that should be showing. Called on every frame tick of the
  // machine while no switch is pending, so it must be cheap and change nothing.
  virtual int CheckTransitions();
  // The live screen's per-frame work.
  virtual void UpdateState();
  virtual void Initialize();
  // Runs right after cloning, before this screen's own Start.
  virtual void Enter();
  // The switch has been accepted. The screen must now destroy its own scene
  // object, here or once its leaving animation is over; the machine waits for it.
  virtual void Exit();
};
