#pragma once
// A component for engine tests that writes what happens to it into the trace, so
// one list of "note" events shows every hook in the order it ran, each with the
// frame it ran in; and runs what a test hands it inside those hooks. ProbeTest
// makes probes and reads the list back.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/routine.h"
#include "support/engine_fixture.h"

namespace kc::test {

// A "note" trace event {"what": "<object name>.<what>"}.
void Note(const Component& c, const std::string& what);

class Probe : public Component {
  KC_COMPONENT(Probe)
 public:
  static void Describe(TypeBuilder<Probe>& t);

  // What a test does inside a hook. Not declared fields, so a clone starts without.
  std::function<void(Probe&)> onStart, onUpdate, onDone, onDestroy;

  // Each notes its name ("Awake", "Start", ...), then runs its hook.
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Done();  // the message "Done"

  // A stepped routine that notes "tick" on every frame after the one it started in.
  Routine Ticks();
  // A stepped routine that runs `act` in the next frame.
  Routine NextFrameThen(std::function<void()> act);
};

class ProbeTest : public EngineTest {
 protected:
  enum class StartUp { LeftOut, Noted };

  Probe& Make(const std::string& name, SceneObject* parent = nullptr);

  // "<frame> <object>.<what>" for every note so far of the objects whose names
  // start with `objectPrefix`, in order; the start-up steps (Awake, Start) only
  // when asked for, as most tests are about the frames after them.
  std::vector<std::string> Notes(const std::string& objectPrefix = "", StartUp startUp = StartUp::LeftOut) const;
  int CountNotes(const std::string& what) const;
};

}  // namespace kc::test
