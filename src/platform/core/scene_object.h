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
#include "platform/core/object_table.h"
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
  // changes or the object moves to another parent. All of it lies in the scene's
  // table of places (ObjectTable), where the frame's passes read it.
  Vec3 LocalPosition() const { return table_->LocalPosition(handle_.place); }
  void SetLocalPosition(const Vec3& p) { table_->SetLocalPosition(handle_.place, p); }
  Vec3 LocalScale() const { return table_->LocalScale(handle_.place); }
  void SetLocalScale(const Vec3& s) { table_->SetLocalScale(handle_.place, s); }
  Vec3 Position() const { return table_->Position(handle_.place); }
  void SetPosition(const Vec3& world) { table_->SetPosition(handle_.place, world); }
  Vec3 WorldScale() const { return table_->WorldScale(handle_.place); }

  // Hierarchy. With keepWorld the object keeps its world position and world scale
  // under the new parent; without, it keeps its local values.
  SceneObject* Parent() const { return parent_; }
  void SetParent(SceneObject* parent, bool keepWorld = true);
  const std::vector<SceneObject*>& Children() const { return children_; }
  SceneObject* FindChild(const std::string& name) const;  // direct children only
  // A part a screen needs, by a path of child names from this object
  // ("NameEntry/Field"; empty for this object itself). A part that is missing is
  // logged once, naming this object, the path and the component wanted, and null
  // comes back so the caller goes on without it.
  SceneObject* Child(const std::string& path) const;
  template <class T>
  T* ChildComponent(const std::string& path) const {
    const SceneObject* child = Child(path);
    if (!child) return nullptr;
    if (T* found = child->GetComponent<T>()) return found;
    ReportMissing(path, &T::StaticType().Name());
    return nullptr;
  }
  SceneObject* Root();
  bool IsDescendantOf(const SceneObject& ancestor) const;

  bool ActiveSelf() const { return table_->ActiveSelf(handle_.place); }
  void SetActive(bool active) { table_->SetActive(handle_.place, active); }
  bool ActiveInHierarchy() const { return table_->ActiveInHierarchy(handle_.place); }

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

  void WorldChanged() { table_->WorldChanged(handle_.place); }
  // `component` null: the part itself is missing.
  void ReportMissing(const std::string& path, const std::string* component) const;

  ObjectTable* table_;
  ObjectHandle handle_;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  bool destroying_ = false;
  bool keepAcrossScenes_ = false;
  bool isTemplate_;
  Scene* scene_;
  std::string name_;
  std::size_t rootIndex_ = 0;  // its place in the scene's roots, while it is one
  std::vector<std::shared_ptr<Component>> components_;
  // Each one's class, in the same order.
  std::vector<const ComponentType*> componentTypes_;
};

}  // namespace kc

#include "platform/core/scene.h"

namespace kc {
template <class T>
T* SceneObject::AddComponent() {
  auto component = std::allocate_shared<T>(PoolAllocator<T>(scene_->PoolFor(T::StaticType())));
  T* raw = component.get();
  scene_->Attach(*this, std::move(component));
  return raw;
}
}  // namespace kc
