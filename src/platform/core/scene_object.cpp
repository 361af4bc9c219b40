#include "platform/core/scene_object.h"

#include <algorithm>

namespace kc {

SceneObject::SceneObject(Scene& scene, std::string name, bool isTemplate)
    : scene_(&scene), name_(std::move(name)), isTemplate_(isTemplate) {}

Engine& SceneObject::GetEngine() const { return scene_->GetEngine(); }

Vec3 SceneObject::WorldScale() const {
  return parent_ ? parent_->WorldScale().Scaled(localScale_) : localScale_;
}

Vec3 SceneObject::Position() const {
  return parent_ ? parent_->Position() + parent_->WorldScale().Scaled(localPosition_) : localPosition_;
}

void SceneObject::SetPosition(const Vec3& world) {
  localPosition_ = parent_ ? DivideSafe(world - parent_->Position(), parent_->WorldScale()) : world;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(*this))) return;
  const Vec3 worldPosition = Position();
  const Vec3 worldScale = WorldScale();
  scene_->Reparent(*this, parent);
  if (keepWorld) {
    SetPosition(worldPosition);
    localScale_ = parent_ ? DivideSafe(worldScale, parent_->WorldScale()) : worldScale;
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
