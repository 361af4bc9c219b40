#include "screens/scr_FiniteStateMachine.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

KC_DEFINE_COMPONENT(scr_FiniteStateMachine)

void scr_FiniteStateMachine::Describe(kc::TypeBuilder<scr_FiniteStateMachine>& t) {
  t.Field("states", &scr_FiniteStateMachine::states);
  t.Field("defaultState", &scr_FiniteStateMachine::defaultState);
  t.Message("ResetMachine", &scr_FiniteStateMachine::ResetMachine);
}

kc::Ref<scr_FsmBaseState> scr_FiniteStateMachine::TransitionState(int id) const {
  for (const auto& state : states)
    if (state && state->id == id) return state;
  return {};
}

void scr_FiniteStateMachine::ResetMachine() {
  if (scr_FsmBaseState* live = currentState.Get()) ExitScreen(*live);
  if (const scr_FsmBaseState* screenTemplate = defaultState.Get()) {
    EnterCloneOf(*screenTemplate);
  } else {
    // The exited screen must not keep running; with no default to replace it the
    // machine is left without a live screen.
    currentState.Reset();
  }
}

void scr_FiniteStateMachine::Update() {
  if (transitioningState) {
    // The entering tick runs nothing else: the new screen has not had its Start yet.
    if (!currentState) {
      const kc::Ref<scr_FsmBaseState> screenTemplate = nextState;
      nextState.Reset();
      if (screenTemplate) EnterCloneOf(*screenTemplate);
      transitioningState = false;
    }
    return;
  }
  if (states.empty()) return;
  if (!currentState) {
    const scr_FsmBaseState* screenTemplate = defaultState.Get();
    if (!screenTemplate) return;
    EnterCloneOf(*screenTemplate);
  }
  scr_FsmBaseState& live = *currentState;
  const int requested = live.CheckTransitions();
  if (requested != live.id) {
    // An id without a template keeps the live screen, and the screen is asked
    // again; a template whose id is wrong would never come, so that is logged once.
    if (const kc::Ref<scr_FsmBaseState> found = TransitionState(requested)) {
      transitioningState = true;
      ExitScreen(live);
      nextState = found;
    } else if (unknownIdsNoted_.insert(requested).second) {
      GetEngine().GetLog().Error("\"" + GetObject().Name() + "\" (scr_FiniteStateMachine): screen \"" +
                                 live.GetObject().Name() + "\" asks for screen " + std::to_string(requested) +
                                 ", but no template in \"states\" has that id; it stays");
    }
  }
  live.UpdateState();
}

void scr_FiniteStateMachine::EnterCloneOf(const scr_FsmBaseState& screenTemplate) {
  scr_FsmBaseState* clone =
      GetEngine().GetScene().Instantiate(screenTemplate, screenTemplate.GetObject().LocalPosition());
  currentState = clone;
  TraceScreen("enter", *clone);
  clone->Enter();
}

void scr_FiniteStateMachine::ExitScreen(scr_FsmBaseState& screen) {
  TraceScreen("exit", screen);
  screen.Exit();
}

// Written before the screen's own handler runs, so whatever the handler does
// follows its screen's event in the trace.
void scr_FiniteStateMachine::TraceScreen(const char* ev, const scr_FsmBaseState& screen) {
  kc::Trace& trace = GetEngine().GetTrace();
  if (trace.Enabled()) trace.Emit(ev, {{"screen", screen.GetObject().Name()}, {"id", screen.id}});
}
