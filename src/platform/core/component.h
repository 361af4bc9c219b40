#pragma once
// The base of every behaviour. The engine calls, in this order: Awake when the
// component has been made (for a clone, once the whole clone exists), Start once
// before its first frame tick, Update on every frame while it is enabled and its
// object active, and OnDestroy when the destruction takes effect.
#include <memory>
#include <string>

#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace kc {

class ComponentType;
class Engine;
class SceneObject;

// A component begins on a cache line of its own and the base fills exactly one,
// so a derived class's own fields start on the next line: drawing reads that one
// line of each view and not the base's.
class alignas(64) Component : public std::enable_shared_from_this<Component> {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual const ComponentType& Type() const = 0;

  SceneObject& GetObject() const { return *owner_; }
  Engine& GetEngine() const;

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy: what gets frame ticks.
  bool IsActiveAndEnabled() const;
  // Being destroyed: set when a destruction takes effect, at the end of the frame.
  bool IsDestroying() const { return destroying_; }

  // Stepped routines run on this component, are stopped by name and end with it.
  void StartRoutine(const std::string& name, Routine routine);
  void StopRoutine(const std::string& name);
  void StopAllRoutines();
  bool IsRoutineRunning(const std::string& name) const;

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDestroy() {}
  // The app quits in an orderly way, or goes to the background (mobile systems may
  // kill it there without a quit).
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  // The screen's size, safe area or pixel density has changed (a resize, a
  // rotation, a move to another display): layouts placed against it move again.
  virtual void OnScreenChanged() {}

 private:
  friend class Scene;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool started_ = false;
  bool destroying_ = false;
  bool ticks_ = true;          // its class has a frame tick (ComponentType::Ticks)
  bool drawn_ = false;         // its class is drawn (ComponentType::Drawn)
  std::size_t tickIndex_ = 0;  // place in the scene's creation-order list
  std::size_t tickerIndex_ = 0;  // place in the scene's list of ticking ones
  std::size_t drawnIndex_ = 0;   // place in the scene's list of drawn ones
};
static_assert(sizeof(Component) == 64, "the base of a component is one cache line");

// Declares the class's type record; the definition comes from KC_DEFINE_COMPONENT.
#define KC_COMPONENT(Class)                                   \
 public:                                                      \
  static const ::kc::ComponentType& StaticType();             \
  const ::kc::ComponentType& Type() const override { return StaticType(); }

}  // namespace kc
