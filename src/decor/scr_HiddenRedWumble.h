#pragma once
// A red character of the menu scene that now and then peeks up from its hiding
// place while the category screen is shown: 1.5 s up to y 1.5, 1.0 s still, 0.5 s
// down to y 0.1, its hiding height. Only y moves. The wait before each peek counts
// only time on the category screen outside a peek.
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/ref.h"

class scr_FiniteStateMachine;

class scr_HiddenRedWumble : public kc::Component {
  KC_COMPONENT(scr_HiddenRedWumble)
 public:
  static void Describe(kc::TypeBuilder<scr_HiddenRedWumble>& t);

  // Authored: the machine whose current screen decides whether it may peek.
  kc::Ref<scr_FiniteStateMachine> menuHandler;

  // Seconds on the category screen before the next peek, and waited so far; double
  // for the same reason as the ship's wait.
  double nextTime = 0;
  double timer = 0;
  bool isActive = false;  // a peek is under way

  // Completion messages of the way up and of the way down.
  void MovedIn();
  void MovedOut();

  void Start() override;
  void Update() override;

 private:
  bool MayPeek() const;
  float DrawWait();
};
