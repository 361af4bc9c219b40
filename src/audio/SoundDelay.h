#pragma once
// Starts the sound of its scene object once game time reaches `delay`, then lets
// the object go a clip's length later. It rides on the throw-away object that
// SoundHelper makes for a delayed one-shot sound.
#include "platform/core/component.h"
#include "platform/core/component_type.h"

class SoundDelay : public kc::Component {
  KC_COMPONENT(SoundDelay)
 public:
  static void Describe(kc::TypeBuilder<SoundDelay>& t);

  // The game time at which the sound starts: an absolute time, not a duration. Kept
  // in the clock's own double precision so a long session does not drift it.
  double delay = 0;
  bool played = false;

  // Starts the sound `theDelay` seconds of game time from now.
  void SetUp(float theDelay);

  void Update() override;
};
