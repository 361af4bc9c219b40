#pragma once
// Turns a screen anchor into a world position at the main camera, keeping the edge
// anchors inside the safe area so that corner buttons stay clear of notches and
// rounded corners. Layouts add their own world offsets to the result.
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "ui/anchor_point.h"

namespace kc {
class Engine;
}

class scr_ScreenPositions : public kc::Component {
  KC_COMPONENT(scr_ScreenPositions)
 public:
  static void Describe(kc::TypeBuilder<scr_ScreenPositions>& t);

  // Where the camera is right now, so call it once the camera has reached the area
  // being laid out. The z is the camera's own plane; callers set their own z.
  // An unknown anchor logs a warning and gives (0, 0, 0); so does a known one, without
  // the warning, while the scene has no main camera.
  static kc::Vec3 GetPosition(kc::Engine& engine, AnchorPoint anchorPoint);
};
