#include "ui/scr_ScreenPositions.h"

#include "platform/core/engine.h"
#include "platform/render/camera.h"

KC_DEFINE_COMPONENT(scr_ScreenPositions)

void scr_ScreenPositions::Describe(kc::TypeBuilder<scr_ScreenPositions>& /*t*/) {}

kc::Vec3 scr_ScreenPositions::GetPosition(kc::Engine& engine, AnchorPoint anchorPoint) {
  const kc::Screen& screen = engine.GetScreen();
  const kc::PixelRect& safe = screen.safeArea;
  const float screenWidth = static_cast<float>(screen.width);
  const float screenHeight = static_cast<float>(screen.height);
  const float left = static_cast<float>(safe.x) / screenWidth;
  const float right = static_cast<float>(safe.x + safe.width) / screenWidth;
  const float bottom = static_cast<float>(safe.y) / screenHeight;
  const float top = static_cast<float>(safe.y + safe.height) / screenHeight;
  // The centre lines are the whole screen's, not the safe area's: a notch on one
  // side must not pull centred items off the middle.
  constexpr float centre = 0.5f;

  float vx = 0;
  float vy = 0;
  switch (anchorPoint) {
    case AnchorPoint::UpperLeft: vx = left; vy = top; break;
    case AnchorPoint::UpperRight: vx = right; vy = top; break;
    case AnchorPoint::UpperCenter: vx = centre; vy = top; break;
    case AnchorPoint::MiddleLeft: vx = left; vy = centre; break;
    case AnchorPoint::MiddleRight: vx = right; vy = centre; break;
    case AnchorPoint::MiddleCenter: vx = centre; vy = centre; break;
    case AnchorPoint::DownLeft: vx = left; vy = bottom; break;
    case AnchorPoint::DownRight: vx = right; vy = bottom; break;
    case AnchorPoint::DownCenter: vx = centre; vy = bottom; break;
    default:
      engine.GetLog().Warning("Failed to retrieve anchor");
      return kc::Vec3::Zero();
  }

  // Before the scene has its camera there is nothing to anchor to; the origin is
  // what an unknown anchor gets too.
  const kc::Camera* camera = engine.MainCamera();
  if (camera == nullptr) return kc::Vec3::Zero();
  return camera->ViewportToWorld(vx, vy);
}
