#pragma once
// An axis-aligned camera looking along +z. Orthographic: it shows a box of
// 2 x orthographicSize world units in height, as wide as the screen's shape allows.
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace kc {

struct Ray {
  Vec3 origin;
  Vec3 direction{0, 0, 1};
};

class Camera : public Component {
  KC_COMPONENT(Camera)
 public:
  static void Describe(TypeBuilder<Camera>& t);

  bool orthographic = true;
  float orthographicSize = 5.0f;
  bool isMain = true;  // "main" in content files
  Color background{0.55f, 0.8f, 0.95f, 1.0f};

  // Viewport coordinates run 0..1 from the screen's lower-left corner; the point
  // lies `depth` units in front of the camera.
  Vec3 ViewportToWorld(float vx, float vy, float depth = 0) const;
  Vec2 WorldToViewport(const Vec3& world) const;
  Ray ScreenPointToRay(Vec2 pixels) const;
  Vec2 WorldToScreen(const Vec3& world) const;
  // Half the visible world width.
  float HalfWidth() const;
};

}  // namespace kc
