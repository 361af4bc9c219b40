#pragma once
// An object of the running scene (or of a stored template): a name, a transform
// without rotation (local position and scale under a parent), children, an active
// flag and components. Objects are made and destroyed through the Scene.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object_handle.h"
#include "platform/core/ref.h"

namespace kc {

class Engine;
class Scene;

class SceneObject : public std::enable_shared_from_this<SceneObject> {
 public:
  SceneObject(Scene& scene, std::string name, bool isTemplate);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Scene& GetScene() const { return *scene_; }
  // Names this object while it lives, and nothing once it is gone (Scene::Resolve).
  ObjectHandle Handle() const { return handle_; }
  Engine& GetEngine() const;

  // A stored template: never ticks, never found by scene searches, only cloned.
  bool IsTemplate() const { return isTemplate_; }
  bool IsDestroying() const { return destroying_; }

  // Transform. World values compose the parents' positions and scales; they are
  // kept once worked out, until a local value of the object or of a parent
  // changes or the object moves to another parent.
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    WorldChanged();
  }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    WorldChanged();
  }
  Vec3 Position() const {
    if (!parent_) return localPosition_;
    if (worldStale_) RefreshWorld();
    return worldPosition_;
  }
  void SetPosition(const Vec3& world);
  Vec3 WorldScale() const {
    if (!parent_) return localScale_;
    if (worldStale_) RefreshWorld();
    return worldScale_;
  }

  // Hierarchy. With keepWorld the object keeps its world position and world scale
  // under the new parent; without, it keeps its local values.
  SceneObject* Parent() const { return parent_; }
  void SetParent(SceneObject* parent, bool keepWorld = true);
  const std::vector<SceneObject*>& Children() const { return children_; }
  SceneObject* FindChild(const std::string& name) const;  // direct children only
  SceneObject* Root();
  bool IsDescendantOf(const SceneObject& ancestor) const;

  bool ActiveSelf() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  bool ActiveInHierarchy() const;

  // Survives scene loads (only meaningful on a root object).
  void KeepAcrossScenes() { keepAcrossScenes_ = true; }
  bool KeptAcrossScenes() const { return keepAcrossScenes_; }

  // Components, in the order they were added.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
    return nullptr;
  }
  // This object and its active descendants, depth first in hierarchy order.
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : children_)
      if (child->ActiveSelf())
        if (auto* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren() const {
    std::vector<T*> found;
    CollectInChildren(found);
    return found;
  }
  template <class T>
  T* AddComponent();
  const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Scene;
  template <class T>
  void CollectInChildren(std::vector<T*>& found) const {
    if (!ActiveSelf()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) found.push_back(t);
    for (auto* child : children_) child->CollectInChildren(found);
  }

  // The kept world values of this object and its descendants no longer hold.
  void WorldChanged() {
    worldStale_ = true;
    if (!children_.empty()) ChildrenWorldChanged();
  }
  void ChildrenWorldChanged();
  void RefreshWorld() const;

  // What a frame reads and writes most (a tween setting a value marks the kept
  // world values stale and looks for children; drawing and hit tests read the
  // values and the active flag) comes first,
  // so that it spans as few cache lines as it can (see Prefetch).
  Vec3 localPosition_;
  Vec3 localScale_ = Vec3::One();
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  // Stale on an object means stale on all its descendants, so marking a subtree
  // stops at a part that already is.
  mutable bool worldStale_ = true;
  bool active_ = true;
  bool destroying_ = false;
  bool keepAcrossScenes_ = false;
  bool isTemplate_;
  // Kept world values of an object with a parent (a root's are its local ones).
  mutable Vec3 worldPosition_;
  mutable Vec3 worldScale_ = Vec3::One();
  Scene* scene_;
  ObjectHandle handle_;
  std::string name_;
  std::size_t rootIndex_ = 0;  // its place in the scene's roots, while it is one
  std::vector<std::shared_ptr<Component>> components_;
  // Each one's class, in the same order.
  std::vector<const ComponentType*> componentTypes_;

 public:
  // Asks the processor to start loading what a frame reads and writes of the
  // object at `object` (which may be gone: a prefetch never faults), up to the
  // kept world values. The frame's passes (tweens, drawing, ray cast) read no
  // reference count, so the owner's counts in front of it are not asked for.
  static void Prefetch(const SceneObject* object) {
    constexpr std::ptrdiff_t kHotBytes = 104, kLine = 64;
    const char* first = reinterpret_cast<const char*>(object);
    const char* last = reinterpret_cast<const char*>(object) + kHotBytes - 1;
    for (const char* at = first; at < last; at += kLine) __builtin_prefetch(at);
    __builtin_prefetch(last);
  }
};

}  // namespace kc

#include "platform/core/scene.h"

namespace kc {
template <class T>
T* SceneObject::AddComponent() {
  auto component = std::make_shared<T>();
  T* raw = component.get();
  scene_->Attach(*this, std::move(component));
  return raw;
}
}  // namespace kc
