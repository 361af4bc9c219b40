/*
 * Defaults for a screen: answering its own id requests no switch, and the other hooks do nothing
 * until overridden.
 */
#include "screens/scr_FsmBaseState.h"

KC_DEFINE_COMPONENT(scr_FsmBaseState)

void scr_FsmBaseState::Describe(kc::TypeBuilder<scr_FsmBaseState>& t) { t.Field("id", &scr_FsmBaseState::id); }

int scr_FsmBaseState::CheckTransitions() { return id; }

void scr_FsmBaseState::UpdateState() {}

void scr_FsmBaseState::Initialize() {}

void scr_FsmBaseState::Enter() {}

void scr_FsmBaseState::Exit() {}
