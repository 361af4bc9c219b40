#include "platform/core/scene_object.h"

#include <algorithm>

namespace kc {

SceneObject::SceneObject(Scene& scene, std::string name, bool isTemplate)
    : isTemplate_(isTemplate), scene_(&scene), handle_(scene.TakePlace(*this)), name_(std::move(name)) {}

// The place goes when the object does, at the moment a Ref to it stops finding it.
SceneObject::~SceneObject() { scene_->ReleasePlace(handle_); }

Engine& SceneObject::GetEngine() const { return scene_->GetEngine(); }

void SceneObject::RefreshWorld() const {
  // The same arithmetic, in the same order, as composing the chain afresh.
  const Vec3 parentPosition = parent_->Position();
  const Vec3 parentScale = parent_->WorldScale();
  worldPosition_ = parentPosition + parentScale.Scaled(localPosition_);
  worldScale_ = parentScale.Scaled(localScale_);
  worldStale_ = false;
}

void SceneObject::ChildrenWorldChanged() {
  // This object's own flag may have been up already (a root's is never cleared),
  // so its children are looked at in any case; below them a stale part ends the walk.
  for (auto* child : children_)
    if (!child->worldStale_) child->WorldChanged();
}

void SceneObject::SetPosition(const Vec3& world) {
  SetLocalPosition(parent_ ? DivideSafe(world - parent_->Position(), parent_->WorldScale()) : world);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(*this))) return;
  const Vec3 worldPosition = Position();
  const Vec3 worldScale = WorldScale();
  scene_->Reparent(*this, parent);
  if (keepWorld) {
    SetPosition(worldPosition);
    SetLocalScale(parent_ ? DivideSafe(worldScale, parent_->WorldScale()) : worldScale);
  }
}

SceneObject* SceneObject::FindChild(const std::string& name) const {
  for (auto* child : children_)
    if (child->name_ == name) return child;
  return nullptr;
}

SceneObject* SceneObject::Root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
  for (const SceneObject* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

}  // namespace kc
