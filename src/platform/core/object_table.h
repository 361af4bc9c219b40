#pragma once
// The scene's table of object places. A place belongs to one object from when it
// is made until it is freed; its generation rises then, so a handle to a gone
// object never names the one that takes the place next. Beside each place lies,
// in half a cache line of a contiguous array, what a frame reads and writes of
// the object's transform, so the passes over many objects (tweens, drawing, the
// ray cast) walk the table rather than the objects scattered on the heap. In a
// window each present pushes the table out of the caches and the passes' time
// follows the lines they read, so the kept world values of children lie apart.
//
// The table grows when objects are made: a reference into it never lives across
// anything that may make one (a message, Awake, a clone).
#include <cstdint>
#include <vector>

#include "platform/core/huge_pages.h"
#include "platform/core/math.h"
#include "platform/core/object_handle.h"

namespace kc {

class SceneObject;

inline constexpr std::uint32_t kNoPlace = UINT32_MAX;

// Generations count in 29 bits, so that the flags share their word; they wrap,
// as a 32-bit count would, only sooner (a place used again every frame wraps
// after some 100 days). Generation 0 is skipped: an unset handle names nothing.
inline constexpr std::uint32_t kGenerationMask = (1u << 29) - 1;
constexpr std::uint32_t NextGeneration(std::uint32_t generation) {
  const std::uint32_t next = (generation + 1) & kGenerationMask;
  return next == 0 ? 1 : next;
}

struct alignas(32) ObjectTransform {
  Vec3 localPosition;
  Vec3 localScale = Vec3::One();
  std::uint32_t parent = kNoPlace;
  // Matches the handle of the place's live object; a freed place's is one ahead.
  std::uint32_t generation : 29 = 0;
  // Stale on an object means stale on all its descendants, so marking a subtree
  // stops at a part that already is.
  bool worldStale : 1 = true;
  bool active : 1 = true;
  bool hasChildren : 1 = false;
};
static_assert(sizeof(ObjectTransform) == 32 && alignof(ObjectTransform) == 32, "two objects per cache line");

// Kept world values of an object with a parent (a root's are its local ones).
struct WorldTransform {
  Vec3 position;
  Vec3 scale = Vec3::One();
};

class ObjectTable {
 public:
  ObjectHandle Take(SceneObject& object);
  void Release(const ObjectHandle& handle);

  // The live object a handle names, or null once it is gone.
  SceneObject* Resolve(const ObjectHandle& handle) const {
    return Live(handle) ? objects_[handle.place] : nullptr;
  }
  bool Live(const ObjectHandle& handle) const {
    return handle.place < transforms_.size() && transforms_[handle.place].generation == handle.generation;
  }
  SceneObject* ObjectAt(std::uint32_t place) const { return objects_[place]; }
  // Loads ahead a place's transform, for a pass to read or write a few steps later
  // (a place past the end is left alone).
  void Prefetch(std::uint32_t place) const {
    if (place < transforms_.size()) __builtin_prefetch(&transforms_[place]);
  }

  Vec3 LocalPosition(std::uint32_t place) const { return transforms_[place].localPosition; }
  void SetLocalPosition(std::uint32_t place, const Vec3& p) {
    transforms_[place].localPosition = p;
    WorldChanged(place);
  }
  Vec3 LocalScale(std::uint32_t place) const { return transforms_[place].localScale; }
  void SetLocalScale(std::uint32_t place, const Vec3& s) {
    transforms_[place].localScale = s;
    WorldChanged(place);
  }
  Vec3 Position(std::uint32_t place) const {
    const ObjectTransform& t = transforms_[place];
    if (t.parent == kNoPlace) return t.localPosition;
    if (t.worldStale) RefreshWorld(place);
    return worlds_[place].position;
  }
  void SetPosition(std::uint32_t place, const Vec3& world) {
    // A root's world position is its local one; most tweened objects are roots.
    if (transforms_[place].parent == kNoPlace) {
      SetLocalPosition(place, world);
    } else {
      SetChildPosition(place, world);
    }
  }
  Vec3 WorldScale(std::uint32_t place) const {
    const ObjectTransform& t = transforms_[place];
    if (t.parent == kNoPlace) return t.localScale;
    if (t.worldStale) RefreshWorld(place);
    return worlds_[place].scale;
  }
  // Whether the object is active in the hierarchy, and if so its world position
  // and scale: what a pass drawing every object reads, a root's from one line.
  bool ActiveWorld(std::uint32_t place, Vec3& position, Vec3& scale) const {
    const ObjectTransform& t = transforms_[place];
    if (t.parent == kNoPlace) {
      position = t.localPosition;
      scale = t.localScale;
      return t.active;
    }
    if (!ActiveInHierarchy(place)) return false;
    position = Position(place);
    scale = WorldScale(place);
    return true;
  }
  bool ActiveSelf(std::uint32_t place) const { return transforms_[place].active; }
  void SetActive(std::uint32_t place, bool active) { transforms_[place].active = active; }
  bool ActiveInHierarchy(std::uint32_t place) const {
    for (std::uint32_t at = place; at != kNoPlace; at = transforms_[at].parent)
      if (!transforms_[at].active) return false;
    return true;
  }

  // Hierarchy links, kept in step with the objects' own by the Scene.
  void SetParent(std::uint32_t place, std::uint32_t parent) { transforms_[place].parent = parent; }
  void SetHasChildren(std::uint32_t place, bool hasChildren) { transforms_[place].hasChildren = hasChildren; }
  // The kept world values of the object and its descendants no longer hold.
  void WorldChanged(std::uint32_t place) {
    ObjectTransform& t = transforms_[place];
    // Written only when it changes (a root's flag never clears): a byte stored
    // into the word that holds the generation would hold up the next read of
    // that word, the Live check of the object's next tween, until it is written.
    if (!t.worldStale) t.worldStale = true;
    if (t.hasChildren) ChildrenWorldChanged(place);
  }

 private:
  void RefreshWorld(std::uint32_t place) const;
  void SetChildPosition(std::uint32_t place, const Vec3& world);
  void ChildrenWorldChanged(std::uint32_t place);

  // The kept world values are a cache that reads fill in.
  mutable std::vector<ObjectTransform, HugePageAllocator<ObjectTransform>> transforms_;
  mutable std::vector<WorldTransform> worlds_;  // by place, beside transforms_
  std::vector<SceneObject*> objects_;  // null where free
  std::vector<std::uint32_t> free_;
};

}  // namespace kc
