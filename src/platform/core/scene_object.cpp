/*
 * Moves objects between parents and finds them by name or path. Transforms live in the scene's
 * table, reached through the handle taken at construction; SetParent leaves the relinking to the
 * scene and then writes the world values back through that table.
 */
#include "platform/core/scene_object.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace kc {

SceneObject::SceneObject(Scene& scene, std::string name, bool isTemplate)
    : table_(&scene.Places()),
      handle_(table_->Take(*this)),
      isTemplate_(isTemplate),
      scene_(&scene),
      name_(std::move(name)) {}

// The place goes when the object does, at the moment a Ref to it stops finding it.
SceneObject::~SceneObject() { table_->Release(handle_); }

Engine& SceneObject::GetEngine() const { return scene_->GetEngine(); }

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  // Parenting to a descendant would close a loop, and the walks up parent_ in Root and
  // IsDescendantOf would never end.
  if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(*this))) return;
  // Read before Reparent, since world values follow the parent.
  const Vec3 worldPosition = Position();
  const Vec3 worldScale = WorldScale();
  scene_->Reparent(*this, parent);
  if (keepWorld) {
    SetPosition(worldPosition);
    // A world scale of 6 under a parent scaled 2 gives a local 3.
    SetLocalScale(parent_ ? DivideSafe(worldScale, parent_->WorldScale()) : worldScale);
  }
}

SceneObject* SceneObject::FindChild(const std::string& name) const {
  for (auto* child : children_)
    if (child->name_ == name) return child;
  return nullptr;
}

SceneObject* SceneObject::Child(const std::string& path) const {
  const SceneObject* at = this;
  for (std::size_t begin = 0; at && begin < path.size();) {
    // For "A/B", end is 1, then npos cut to 3; begin becomes 2, then 4, which ends the loop.
    const std::size_t end = std::min(path.find('/', begin), path.size());
    at = at->FindChild(path.substr(begin, end - begin));
    begin = end + 1;
  }
  if (!at) ReportMissing(path, nullptr);
  return const_cast<SceneObject*>(at);
}

void SceneObject::ReportMissing(const std::string& path, const std::string* component) const {
  const std::string part = path.empty() ? "itself" : "\"" + path + "\"";
  GetEngine().GetLog().ErrorOnce("\"" + name_ + "\" has " +
                                 (component ? "no " + *component + " on " + part : "no part " + part));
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

}  // namespace kc
