#include "platform/physics/hit_area.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace kc {

namespace {

// A box's test on its object's world position and scale. Inline in the ray
// cast's loop, which runs it for every box, so the ray's fields stay at hand.
[[gnu::always_inline]] inline std::optional<float> IntersectBox(const Vec3& position, const Vec3& worldScale,
                                                               const Vec3& center, const Vec3& size, const Ray& ray) {
  const auto axis = [](const Vec3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; };
  // Axis by axis, so a box the ray passes beside is left after its first axis
  // without working out the others. Each axis's arithmetic is the same, step by
  // step, as composing the world box first, so the distances are exactly equal.
  float enter = 0, exit = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    const float scale = axis(worldScale, i);
    const float offset = scale * axis(center, i);
    const float mid = axis(position, i) + offset;
    const float half = std::abs(scale * axis(size, i)) / 2;
    const float lo = mid - half, hi = mid + half;
    const float o = axis(ray.origin, i), d = axis(ray.direction, i);
    if (d == 0) {
      if (o < lo || o > hi) return std::nullopt;
      continue;
    }
    float t0 = (lo - o) / d, t1 = (hi - o) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
    if (enter > exit) return std::nullopt;
  }
  return enter;
}

}  // namespace

KC_DEFINE_COMPONENT(BoxHitArea)
KC_DEFINE_COMPONENT(SphereHitArea)

// Loaded and copied fields are written before Awake, which registers the box
// with what they hold; afterwards only the setters change them.
void BoxHitArea::Describe(TypeBuilder<BoxHitArea>& t) {
  t.Field("center", &BoxHitArea::center_);
  t.Field("size", &BoxHitArea::size_);
}

void BoxHitArea::SetCenter(const Vec3& center) {
  center_ = center;
  if (Registered()) GetEngine().GetPhysics().BoxChanged(*this);
}

void BoxHitArea::SetSize(const Vec3& size) {
  size_ = size;
  if (Registered()) GetEngine().GetPhysics().BoxChanged(*this);
}

void SphereHitArea::Describe(TypeBuilder<SphereHitArea>& t) {
  t.Field("center", &SphereHitArea::center);
  t.Field("radius", &SphereHitArea::radius);
}

void HitArea::Awake() { GetEngine().GetPhysics().Register(*this); }
void HitArea::OnDestroy() { GetEngine().GetPhysics().Unregister(*this); }

Vec3 BoxHitArea::WorldCenter() const {
  const SceneObject& o = GetObject();
  return o.Position() + o.WorldScale().Scaled(center_);
}

std::optional<float> BoxHitArea::Intersect(const Ray& ray) const {
  const SceneObject& object = GetObject();
  return IntersectBox(object.Position(), object.WorldScale(), center_, size_, ray);
}

Vec3 SphereHitArea::WorldCenter() const {
  const SceneObject& o = GetObject();
  return o.Position() + o.WorldScale().Scaled(center);
}

std::optional<float> SphereHitArea::Intersect(const Ray& ray) const {
  const Vec3 ws = GetObject().WorldScale();
  const float r = radius * std::max({std::abs(ws.x), std::abs(ws.y), std::abs(ws.z)});
  const Vec3 m = ray.origin - WorldCenter();
  const Vec3& d = ray.direction;
  const float a = d.x * d.x + d.y * d.y + d.z * d.z;
  const float b = m.x * d.x + m.y * d.y + m.z * d.z;
  const float c = m.x * m.x + m.y * m.y + m.z * m.z - r * r;
  if (a == 0) return std::nullopt;
  const float disc = b * b - a * c;
  if (disc < 0) return std::nullopt;
  const float root = std::sqrt(disc);
  const float t0 = (-b - root) / a, t1 = (-b + root) / a;
  if (t1 < 0) return std::nullopt;
  return std::max(t0, 0.0f);
}

void Physics::Register(HitArea& area) {
  const SceneObject& object = area.GetObject();
  table_ = &object.GetScene().Places();
  area.physicsIndex_ = areas_.size();
  // Only the exact class: one derived from the box may test differently.
  const bool box = &area.Type() == &BoxHitArea::StaticType();
  Entry entry{object.Handle().place, box ? Entry::Test::Box : Entry::Test::Area, {}, {}};
  if (box) {
    entry.center = static_cast<const BoxHitArea&>(area).Center();
    entry.size = static_cast<const BoxHitArea&>(area).Size();
  }
  entries_.push_back(entry);
  areas_.push_back(&area);
}

void Physics::BoxChanged(const BoxHitArea& box) {
  const std::size_t at = box.physicsIndex_;
  if (at >= areas_.size() || areas_[at] != &box) return;
  entries_[at].center = box.Center();
  entries_[at].size = box.Size();
}

void Physics::Unregister(HitArea& area) {
  const std::size_t at = area.physicsIndex_;
  if (at >= areas_.size() || areas_[at] != &area) return;
  areas_[at] = nullptr;
  entries_[at].test = Entry::Test::None;
  area.physicsIndex_ = SIZE_MAX;
  if (++empty_ * 2 < areas_.size()) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < areas_.size(); ++i) {
    if (!areas_[i]) continue;
    entries_[kept] = entries_[i];
    areas_[kept] = areas_[i];
    areas_[kept]->physicsIndex_ = kept;
    ++kept;
  }
  entries_.resize(kept);
  areas_.resize(kept);
  empty_ = 0;
}

std::optional<RayHit> Physics::RayCast(const Ray& ray) const {
  std::optional<RayHit> best;
  // A box is tested from the list and its object's line of the scene's table
  // alone. A slot an area has left stays empty until the list is closed up.
  const std::size_t count = entries_.size();
  const Entry* entries = entries_.data();
  for (std::size_t i = 0; i < count; ++i) {
    const Entry& entry = entries[i];
    if (entry.test == Entry::Test::None) continue;
    // A box's object is read from its line of the table, which says too whether it
    // is active (a root's from that line alone); the component's own enabled flag
    // is read only for a hit nearer than the best, which few are.
    std::optional<float> distance;
    if (entry.test == Entry::Test::Box) {
      Vec3 position, scale;
      if (!table_->ActiveWorld(entry.place, position, scale)) continue;
      distance = IntersectBox(position, scale, entry.center, entry.size, ray);
    } else {
      distance = areas_[i]->Intersect(ray);
    }
    if (!distance || (best && *distance >= best->distance) || !areas_[i]->IsActiveAndEnabled()) continue;
    best = RayHit{areas_[i], *distance};
  }
  return best;
}

}  // namespace kc
