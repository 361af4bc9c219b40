#pragma once
// Sits on the main camera and picks its orthographic size from the screen's height
// to width ratio, so that taller phones see more of the world. It refits when the
// screen changes (before the layouts move, see scr_ScreenAnchor) and every frame.
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/ref.h"

namespace kc {
class Camera;
class Engine;
}

class CameraRatioAdjustor : public kc::Component {
  KC_COMPONENT(CameraRatioAdjustor)
 public:
  static void Describe(kc::TypeBuilder<CameraRatioAdjustor>& t);

  kc::Ref<kc::Camera> cam;  // the camera on this scene object, found in Awake
  float aspectRatio = 0;    // height / width at the last fit
  int OrthoSize_Default = 5;  // ratios below 1.5, and every landscape screen
  int OrthoSize_3_2 = 5;      // 1.5 up to 1.7
  int OrthoSize_16_9 = 6;     // 1.7 up to 2.15
  int OrthoSize_19_9 = 7;     // 2.15 and taller

  void Awake() override;
  void Update() override;
  void OnScreenChanged() override;
  void SetupOrthoSize();
  // Fits the main camera now, if it has an adjustor: layouts that hear of a screen
  // change before the camera does need its new size.
  static void FitMainCamera(kc::Engine& engine);
};
