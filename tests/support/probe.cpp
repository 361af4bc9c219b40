/*
 * Records a component's life as "note" events in the engine's trace and turns them back into text
 * lines. A hook emits its note before it runs the test's callback, so its entry comes ahead of
 * whatever the callback notes.
 */
#include "support/probe.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace kc::test {

KC_DEFINE_COMPONENT(Probe)

void Note(const Component& c, const std::string& what) {
  c.GetEngine().GetTrace().Emit("note", {{"what", c.GetObject().Name() + "." + what}});
}

void Probe::Describe(TypeBuilder<Probe>& t) { t.Message("Done", &Probe::Done); }

void Probe::Awake() { Note(*this, "Awake"); }

void Probe::Start() {
  Note(*this, "Start");
  if (onStart) onStart(*this);
}

void Probe::Update() {
  Note(*this, "Update");
  if (onUpdate) onUpdate(*this);
}

void Probe::OnDestroy() {
  Note(*this, "OnDestroy");
  if (onDestroy) onDestroy(*this);
}

void Probe::Done() {
  Note(*this, "Done");
  if (onDone) onDone(*this);
}

Routine Probe::Ticks() {
  for (;;) {
    // The wait comes first, so the frame that starts the routine gets no tick.
    co_await NextFrame{};
    Note(*this, "tick");
  }
}

// The callable is taken by value, so the routine still owns it when it resumes a frame later.
Routine Probe::NextFrameThen(std::function<void()> act) {
  co_await NextFrame{};
  act();
}

Probe& ProbeTest::Make(const std::string& name, SceneObject* parent) {
  SceneObject& o = scene().CreateObject(name);
  if (parent) o.SetParent(parent);
  return *o.AddComponent<Probe>();
}

std::vector<std::string> ProbeTest::Notes(const std::string& objectPrefix, StartUp startUp) const {
  std::vector<std::string> notes;
  for (const auto& e : EventsNamed("note")) {
    const std::string what = e["what"].get<std::string>();
    if (what.rfind(objectPrefix, 0) != 0) continue;
    // Splitting at the last dot lets an object name hold dots itself: "a.b.Start" gives "Start".
    const std::string hook = what.substr(what.rfind('.') + 1);
    if (startUp == StartUp::LeftOut && (hook == "Awake" || hook == "Start")) continue;
    notes.push_back(std::to_string(e["f"].get<long>()) + " " + what);
  }
  return notes;
}

int ProbeTest::CountNotes(const std::string& what) const {
  int n = 0;
  for (const auto& e : EventsNamed("note")) n += e["what"] == what;
  return n;
}

}  // namespace kc::test
