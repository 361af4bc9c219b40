#pragma once
// The object store of the running scene: making, cloning, finding and destroying
// scene objects, the components' start-up steps and frame ticks, stepped routines
// and named messages. The Engine drives its phases in the frame order.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/block_pool.h"
#include "platform/core/component.h"
#include "platform/core/huge_pages.h"
#include "platform/core/math.h"
#include "platform/core/message.h"
#include "platform/core/object_handle.h"
#include "platform/core/object_table.h"
#include "platform/core/prefetch.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace kc {

class Component;
class ComponentType;
class Engine;
class SceneObject;

class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& GetEngine() const { return engine_; }

  // A new, empty, active root object of the scene.
  SceneObject& CreateObject(std::string name);
  // A new object of a stored template (made by the asset loader).
  SceneObject& CreateTemplateObject(std::string name, SceneObject* parent);
  // Clones an object and its whole hierarchy at a world position, with no parent.
  // The clone keeps the original's name, local scale and active flags; its
  // components get their authored fields (references inside the hierarchy point
  // into the clone) and construction values for everything else.
  SceneObject& Instantiate(const SceneObject& original, const Vec3& position);
  template <class T>
  T* Instantiate(const T& componentOnOriginal, const Vec3& position);

  // Destruction takes effect at the end of the frame (after `delay` seconds of game
  // time, when given). Destroying an object destroys its children with it.
  void Destroy(SceneObject& object, float delay = 0);
  void Destroy(Component& component);

  // Searches among active objects of the scene, depth first in hierarchy order.
  SceneObject* Find(const std::string& name) const;
  template <class T>
  T* FindComponent() const;
  const std::vector<SceneObject*>& Roots() const;

  // Named messages to every component of `target` that answers `name`.
  // Returns whether anybody answered.
  // `traced` is false for the stream of tween updates, which would drown the trace.
  bool SendMessage(SceneObject& target, const std::string& name, const MessageArg& arg = {},
                   Delivery delivery = Delivery::ReceiverOptional, bool traced = true);

  // Objects made between these two calls wake (Awake) together at the end, once
  // their fields are set: clones and loaded files.
  void BeginBatch();
  void EndBatch();

  // Frame phases, called by the Engine in this order.
  void RunPendingStarts();
  void RunUpdates();
  void RunRoutines();
  void RunDestructions();
  // Removes every object not kept across scenes (a scene change).
  void Clear();

  // Every live component (for the engine's subsystems and for quitting).
  template <class Fn>
  void ForEachComponent(Fn&& fn) const {
    for (std::size_t i = 0; i < components_.size(); ++i)
      if (components_[i]) fn(*components_[i]);
  }
  // The same for the enabled live components of the classes that are drawn
  // (ComponentType::Drawn), in creation order, each with its class and its
  // object's place in the table (Places()), where the pass reads the transform:
  // fn(component, type, place).
  template <class Fn>
  void ForEachDrawnComponent(Fn&& fn) const {
    // Components lie scattered in memory: the line after each one's base (a
    // view's own fields) is loaded well ahead, and its object's transform (a line
    // of the table) a little later. The class and whether it is enabled come
    // from the list, so a disabled one is not read at all.
    // Asking for a line never faults, so a destroyed or disabled entry ahead (or
    // the last one, near the end) is asked for too rather than tested first.
    constexpr std::size_t kComponentAhead = 16, kPlaceAhead = 8;
    const std::size_t count = drawn_.size();
    const DrawnEntry* entries = drawn_.data();
    for (std::size_t i = 0; i < count; ++i) {
      PrefetchStream(entries, count, i);
      const DrawnEntry& component = entries[std::min(i + kComponentAhead, count - 1)];
      __builtin_prefetch(reinterpret_cast<const char*>(component.component) + sizeof(Component));
      table_.Prefetch(entries[std::min(i + kPlaceAhead, count - 1)].place);
      if (entries[i].Takes()) fn(*entries[i].component, *entries[i].type, entries[i].place);
    }
  }
  // Runs an app-wide hook (`hook` names it in the log) on every live component,
  // each guarded like the frame's hooks, so one fault does not keep the rest from it.
  void CallOnEveryComponent(const char* hook, const std::function<void(Component&)>& call);

  // The live object a handle names, or null once it is gone. A system that keeps
  // many objects and reads them every frame (the tweens) asks here, or only
  // whether the handle is live (Places().Live), rather than at each object or its
  // owner's count.
  SceneObject* Resolve(const ObjectHandle& handle) const { return table_.Resolve(handle); }
  // Every object's place, with the transform the frame's passes read and write.
  ObjectTable& Places() { return table_; }
  const ObjectTable& Places() const { return table_; }

  // Used by SceneObject and Component.
  void Attach(SceneObject& object, std::shared_ptr<Component> component);
  void StartRoutine(Component& owner, const std::string& name, Routine routine);
  void StopRoutines(const Component& owner, const std::string* name);
  bool IsRoutineRunning(const Component& owner, const std::string& name) const;
  // Where the scene's components of a class are made (see BlockPool).
  const std::shared_ptr<BlockPool>& PoolFor(const ComponentType& type);
  // A drawn component was enabled or disabled (Component::SetEnabled tells).
  void DrawnEnabledChanged(const Component& component);
  void Reparent(SceneObject& object, SceneObject* parent);

 private:
  struct RoutineEntry {
    Component* owner;
    std::string name;
    Routine routine;
    long wakeFrame = 0;
    double wakeTime = 0;
    bool stopped = false;
  };
  struct DelayedDestruction {
    Ref<SceneObject> object;
    double dueTime;
  };

  struct DrawnEntry {
    Component* component;  // null where destroyed
    const ComponentType* type;
    std::uint32_t place;  // its object's
    bool enabled;         // the component's own flag, kept in step by DrawnEnabledChanged
    bool Takes() const { return component && enabled; }
  };

  // Keeps the table's hierarchy links in step with the object's.
  void Link(SceneObject& child, SceneObject& parent);
  void Unlink(SceneObject& child);
  void CloneInto(const SceneObject& original, SceneObject& clone, class CloneContext& ctx,
                 std::vector<std::pair<const Component*, Component*>>& made);
  void Register(Component& component);
  void DestroyRequested();
  void Teardown(SceneObject& object);
  void RemoveComponent(Component& component);
  void StepRoutine(RoutineEntry& entry);
  void PruneRoutines();
  void ForgetComponent(Component& component);
  void CompactComponents();

  Engine& engine_;
  // Before the objects, which give their places back as they go.
  ObjectTable table_;
  // Where every pool's slabs lie (see SlabArena).
  std::shared_ptr<SlabArena> arena_ = std::make_shared<SlabArena>();
  std::unordered_map<const ComponentType*, std::shared_ptr<BlockPool>> pools_;
  std::unordered_map<SceneObject*, std::shared_ptr<SceneObject>> objects_;
  void AddRoot(SceneObject& object);
  void RemoveRoot(SceneObject& object);
  void CloseRootGaps() const;

  // A root that leaves only empties its place (the list closes up once half of
  // it is empty, and before Roots() hands it out), so tearing down a scene of many
  // roots stays linear.
  mutable std::vector<SceneObject*> roots_;
  mutable std::size_t rootGaps_ = 0;
  std::vector<Component*> components_;  // creation order; null where destroyed
  // Those of components_ whose class has a frame tick, so the tick phase passes
  // over no others.
  std::vector<Component*> tickers_;
  // Those of components_ whose class is drawn, so the renderer passes over no others.
  std::vector<DrawnEntry, HugePageAllocator<DrawnEntry>> drawn_;
  std::vector<Component*> pendingStart_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<Ref<SceneObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<DelayedDestruction> delayed_;
  std::vector<Component*> awakeBatch_;
  int batchDepth_ = 0;
  bool componentsToCompact_ = false;
  int resumeDepth_ = 0;
};

}  // namespace kc

#include "platform/core/scene_object.h"

namespace kc {

template <class T>
T* Scene::Instantiate(const T& componentOnOriginal, const Vec3& position) {
  const SceneObject& original = componentOnOriginal.GetObject();
  SceneObject& clone = Instantiate(original, position);
  const auto& from = original.Components();
  const auto& to = clone.Components();
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
    if (from[i].get() == &componentOnOriginal) return static_cast<T*>(to[i].get());
  return nullptr;
}

template <class T>
T* Scene::FindComponent() const {
  for (auto* root : Roots())
    if (root->ActiveSelf())
      if (auto* found = root->GetComponentInChildren<T>()) return found;
  return nullptr;
}

}  // namespace kc
