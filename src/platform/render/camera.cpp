/*
 * Converts between world, viewport and screen coordinates from the camera object's position and
 * the current screen size. The screen conversions go through the viewport ones, which scale x by
 * HalfWidth() and y by orthographicSize, so a resize counts from the next call.
 */
#include "platform/render/camera.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace kc {

KC_DEFINE_COMPONENT(Camera)

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("orthographic", &Camera::orthographic);
  t.Field("orthographicSize", &Camera::orthographicSize);
  t.Field("main", &Camera::isMain);
  t.Field("background", &Camera::background);
}

float Camera::HalfWidth() const {
  const Screen& s = GetEngine().GetScreen();
  // At 1080 x 1920 and size 5 this is 5 * 1080 / 1920 = 2.8125. A screen without height gives 0,
  // which WorldToViewport() checks before dividing.
  return s.height > 0 ? orthographicSize * static_cast<float>(s.width) / static_cast<float>(s.height) : 0.0f;
}

Vec3 Camera::ViewportToWorld(float vx, float vy, float depth) const {
  const Vec3 p = GetObject().Position();
  return {p.x + (2 * vx - 1) * HalfWidth(), p.y + (2 * vy - 1) * orthographicSize, p.z + depth};
}

Vec2 Camera::WorldToViewport(const Vec3& world) const {
  const Vec3 p = GetObject().Position();
  const float hw = HalfWidth();
  return {hw > 0 ? ((world.x - p.x) / hw + 1) / 2 : 0.5f,
          orthographicSize > 0 ? ((world.y - p.y) / orthographicSize + 1) / 2 : 0.5f};
}

Ray Camera::ScreenPointToRay(Vec2 pixels) const {
  const Screen& s = GetEngine().GetScreen();
  // Without a width the ray starts at the camera's own x.
  const float vx = s.width > 0 ? pixels.x / static_cast<float>(s.width) : 0.5f;
  const float vy = s.height > 0 ? pixels.y / static_cast<float>(s.height) : 0.5f;
  return {ViewportToWorld(vx, vy), {0, 0, 1}};
}

Vec2 Camera::WorldToScreen(const Vec3& world) const {
  const Screen& s = GetEngine().GetScreen();
  const Vec2 v = WorldToViewport(world);
  return {v.x * static_cast<float>(s.width), v.y * static_cast<float>(s.height)};
}

}  // namespace kc
