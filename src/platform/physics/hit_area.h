#pragma once
// Hit areas (a box or a sphere in the object's local units) and the ray cast that
// finds the nearest one along a ray.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/huge_pages.h"
#include "platform/core/math.h"
#include "platform/core/object_table.h"
#include "platform/render/camera.h"

namespace kc {

class HitArea : public Component {
 public:
  // Distance along the ray to where it enters the area (0 when it starts inside).
  virtual std::optional<float> Intersect(const Ray& ray) const = 0;
  // The area's centre in world coordinates.
  virtual Vec3 WorldCenter() const = 0;

  void Awake() override;
  void OnDestroy() override;

 protected:
  bool Registered() const { return physicsIndex_ != SIZE_MAX; }

 private:
  friend class Physics;
  std::size_t physicsIndex_ = SIZE_MAX;  // its place among the registered areas
};

// A box's centre and size are set through its setters, so the ray cast's own copy
// of them (read in one stream with the other areas') stays in step.
class BoxHitArea : public HitArea {
  KC_COMPONENT(BoxHitArea)
 public:
  static void Describe(TypeBuilder<BoxHitArea>& t);
  const Vec3& Center() const { return center_; }
  const Vec3& Size() const { return size_; }
  void SetCenter(const Vec3& center);
  void SetSize(const Vec3& size);

  std::optional<float> Intersect(const Ray& ray) const override;
  Vec3 WorldCenter() const override;

 private:
  Vec3 center_;
  Vec3 size_ = Vec3::One();
};

class SphereHitArea : public HitArea {
  KC_COMPONENT(SphereHitArea)
 public:
  static void Describe(TypeBuilder<SphereHitArea>& t);
  Vec3 center;
  float radius = 0.5f;

  std::optional<float> Intersect(const Ray& ray) const override;
  Vec3 WorldCenter() const override;
};

struct RayHit {
  HitArea* area = nullptr;
  float distance = 0;
};

// The live hit areas of the scene; enabled ones on active objects take part.
class Physics {
 public:
  void Register(HitArea& area);
  // A registered box's centre or size changed.
  void BoxChanged(const BoxHitArea& box);
  // Constant time, so tearing down a scene of many areas stays linear: the area's
  // place is emptied, and the list closes up once half of it is empty.
  void Unregister(HitArea& area);
  // The nearest hit along the ray; ties go to the area made first.
  std::optional<RayHit> RayCast(const Ray& ray) const;

 private:
  // A registered area with what the cast reads of it: its object's place in the
  // scene's table, so the transform is loaded without waiting for the area, and,
  // for a plain box, its centre and size, so it is tested without reading the
  // area at all (the area itself only on a hit). Half a cache line: the cast
  // reads every entry each frame, in a window from memory.
  struct Entry {
    std::uint32_t place;
    enum class Test : std::uint8_t { None, Box, Area } test;  // None where an area left
    Vec3 center, size;  // a box's
  };
  static_assert(sizeof(Entry) == 32, "two entries per cache line");
  std::vector<Entry, HugePageAllocator<Entry>> entries_;  // in the order they were made
  std::vector<HitArea*> areas_;  // beside entries_, null where one left
  const ObjectTable* table_ = nullptr;  // the areas' scene's, known from the first
  std::size_t empty_ = 0;
};

}  // namespace kc
