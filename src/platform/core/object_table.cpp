#include "platform/core/object_table.h"

#include "platform/core/scene_object.h"

namespace kc {

ObjectHandle ObjectTable::Take(SceneObject& object) {
  std::uint32_t at;
  if (free_.empty()) {
    at = static_cast<std::uint32_t>(transforms_.size());
    transforms_.emplace_back();
    worlds_.emplace_back();
    objects_.push_back(nullptr);
  } else {
    at = free_.back();
    free_.pop_back();
  }
  // A place used before starts over: a new object is an active root at the origin.
  const std::uint32_t generation = NextGeneration(transforms_[at].generation);
  transforms_[at] = ObjectTransform{};
  worlds_[at] = WorldTransform{};
  transforms_[at].generation = generation;
  objects_[at] = &object;
  return {at, generation};
}

void ObjectTable::Release(const ObjectHandle& handle) {
  objects_[handle.place] = nullptr;
  transforms_[handle.place].generation = NextGeneration(handle.generation);
  free_.push_back(handle.place);
}

void ObjectTable::RefreshWorld(std::uint32_t place) const {
  // The same arithmetic, in the same order, as composing the chain afresh.
  const std::uint32_t parent = transforms_[place].parent;
  const Vec3 parentPosition = Position(parent);
  const Vec3 parentScale = WorldScale(parent);
  ObjectTransform& t = transforms_[place];
  worlds_[place] = {parentPosition + parentScale.Scaled(t.localPosition), parentScale.Scaled(t.localScale)};
  t.worldStale = false;
}

void ObjectTable::ChildrenWorldChanged(std::uint32_t place) {
  // This object's own flag may have been up already (a root's is never cleared),
  // so its children are looked at in any case; below them a stale part ends the walk.
  for (const SceneObject* child : objects_[place]->Children()) {
    const std::uint32_t at = child->Handle().place;
    if (!transforms_[at].worldStale) WorldChanged(at);
  }
}

void ObjectTable::SetChildPosition(std::uint32_t place, const Vec3& world) {
  const std::uint32_t parent = transforms_[place].parent;
  SetLocalPosition(place, DivideSafe(world - Position(parent), WorldScale(parent)));
}

}  // namespace kc
