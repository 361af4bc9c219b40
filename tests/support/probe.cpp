/*
 * Writes a trace note from a component's hooks, then calls the function a test stored for that
 * hook, if there is one.
 */
#include "support/probe.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace kc::test {

KC_DEFINE_COMPONENT(Probe)

void Note(const Component& c, const std::string& what) {
  c.GetEngine().GetTrace().Emit("note", {{"what", c.GetObject().Name() + "." + what}});
}

void Probe::Update() {
  // The note comes first, so it precedes anything the hook emits.
  Note(*this, "Update");
  if (onUpdate) onUpdate(*this);
}

void Probe::OnDestroy() {
  Note(*this, "OnDestroy");
  if (onDestroy) onDestroy(*this);
}

Routine Probe::Ticks() {
  for (;;) {
    co_await NextFrame{};
    Note(*this, "tick");
  }
}

}  // namespace kc::test
