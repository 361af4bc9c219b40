#pragma once
// A ship of the menu scene that now and then flies its authored route while the
// start or the category screen is shown, then jumps back to where it was placed.
// The wait before each flight counts only menu time: not during a flight, not on
// the game screen and not while no screen is current (during a screen switch).
// A flight that has begun always runs to its end.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

class scr_FiniteStateMachine;

class scr_HiddenShip : public kc::Component {
  KC_COMPONENT(scr_HiddenShip)
 public:
  static void Describe(kc::TypeBuilder<scr_HiddenShip>& t);

  // Authored: the route in world coordinates (at least two points) and the
  // machine whose current screen decides whether the ship may fly.
  std::vector<kc::Vec3> path;
  kc::Ref<scr_FiniteStateMachine> menuHandler;

  // Seconds of menu time before the next flight, and waited so far. Kept in double
  // so a sum of float frame steps reaches a whole-second wait on the frame it is due.
  double nextTime = 0;
  double timer = 0;
  bool isActive = false;  // a flight is under way
  kc::Vec3 startPos;      // world position before the first frame; home after every flight

  // The flight's completion message: back home at once, waiting again.
  void Moved();

  void Start() override;
  void Update() override;

 private:
  bool MayFly() const;
};
