#pragma once
// Shows one screen of the main scene at a time. Each frame it asks the live screen
// which screen should be showing; on a different answer it exits the screen,
// waits until the screen has removed its own scene object (however long its
// leaving animation takes) and then clones and enters the next screen's template.
// The machine never destroys a screen itself. Every enter and exit is a trace
// event ("enter" / "exit") with the screen's object name and id.
#include <set>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/ref.h"
#include "screens/scr_FsmBaseState.h"

class scr_FiniteStateMachine : public kc::Component {
  KC_COMPONENT(scr_FiniteStateMachine)
 public:
  static void Describe(kc::TypeBuilder<scr_FiniteStateMachine>& t);

  // Templates searched in list order by id when a switch is requested.
  std::vector<kc::Ref<scr_FsmBaseState>> states;
  // The start screen's template: cloned whenever there is no live screen and no
  // switch is pending.
  kc::Ref<scr_FsmBaseState> defaultState;

  // The live screen (a clone); absent once its scene object has been destroyed.
  const kc::Ref<scr_FsmBaseState>& CurrentState() const { return currentState; }

  // The first template in `states` carrying `id`, or an unset reference.
  kc::Ref<scr_FsmBaseState> TransitionState(int id) const;

  // Exits the live screen and enters a fresh clone of the default screen at once,
  // without waiting for the old one to go. A pending switch stays pending: it
  // happens once the new default screen's scene object is gone.
  void ResetMachine();

  void Update() override;

 private:
  // Clones the template where the template stands, makes it the live screen and
  // enters it.
  void EnterCloneOf(const scr_FsmBaseState& screenTemplate);
  // Calls the screen's Exit, with its "exit" trace event.
  void ExitScreen(scr_FsmBaseState& screen);
  void TraceScreen(const char* ev, const scr_FsmBaseState& screen);

  kc::Ref<scr_FsmBaseState> currentState;
  bool transitioningState = false;  // from the exit of a screen until the next one is entered
  kc::Ref<scr_FsmBaseState> nextState;  // the template to clone once the live screen is gone
  std::set<int> unknownIdsNoted_;        // ids asked for that no template has, each logged once
};
