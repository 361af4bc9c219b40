#pragma once
// A component for engine tests that writes what happens to it into the trace, so
// one list of "note" events shows every hook in the order it ran, each with the
// frame it ran in; and runs what a test hands it inside those hooks.
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/routine.h"

namespace kc::test {

// A "note" trace event {"what": "<object name>.<what>"}.
void Note(const Component& c, const std::string& what);

class Probe : public Component {
  KC_COMPONENT(Probe)
 public:
  static void Describe(TypeBuilder<Probe>&) {}

  // What a test does inside a hook. Not declared fields, so a clone starts without.
  std::function<void(Probe&)> onUpdate, onDestroy;

  // Note "Update" and "OnDestroy", then run the hook.
  void Update() override;
  void OnDestroy() override;

  // A stepped routine that notes "tick" on every frame after the one it started in.
  Routine Ticks();
};

}  // namespace kc::test
