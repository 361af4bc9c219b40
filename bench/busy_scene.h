#pragma once
// The benchmarks' busy scene in kidcards: the busy workload (busy_workload.h) as
// scene objects, each with a sprite view, a box hit area and the two tweens, and
// a main camera whose picker moves the pointer and casts its ray every frame (as
// a pressed button does).
#include "busy_workload.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/engine.h"
#include "platform/render/sprite.h"

namespace kc::bench {

class Picker : public Component {
  KC_COMPONENT(Picker)
 public:
  static void Describe(TypeBuilder<Picker>&) {}
  void Update() override;
  // Frames whose ray hit something (also keeps the cast from being optimised away).
  int Hits() const { return hits_; }

 private:
  int hits_ = 0;
  int frame_ = 0;
};

// Builds the scene in `engine` with `objects` objects (sprites show `picture`,
// which may be null) and returns the camera's picker.
Picker& BuildBusyScene(Engine& engine, SpritePtr picture = nullptr, int objects = kBusyObjects);

}  // namespace kc::bench
