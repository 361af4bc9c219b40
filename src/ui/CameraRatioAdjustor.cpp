#include "ui/CameraRatioAdjustor.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"

KC_DEFINE_COMPONENT(CameraRatioAdjustor)

void CameraRatioAdjustor::Describe(kc::TypeBuilder<CameraRatioAdjustor>& t) {
  t.Field("aspectRatio", &CameraRatioAdjustor::aspectRatio);
  t.Field("OrthoSize_Default", &CameraRatioAdjustor::OrthoSize_Default);
  t.Field("OrthoSize_3_2", &CameraRatioAdjustor::OrthoSize_3_2);
  t.Field("OrthoSize_16_9", &CameraRatioAdjustor::OrthoSize_16_9);
  t.Field("OrthoSize_19_9", &CameraRatioAdjustor::OrthoSize_19_9);
}

void CameraRatioAdjustor::Awake() {
  cam = GetObject().GetComponent<kc::Camera>();
  if (kc::Camera* camera = cam.Get()) {
    if (!camera->orthographic)
      GetEngine().GetLog().Error("Camera was not set to Orthographic! automatic changing now.");
    // The layout is worked out in world units of a flat view; a perspective camera
    // would break every anchor.
    camera->orthographic = true;
  }
  SetupOrthoSize();
}

void CameraRatioAdjustor::Update() { SetupOrthoSize(); }

void CameraRatioAdjustor::OnScreenChanged() { SetupOrthoSize(); }

void CameraRatioAdjustor::FitMainCamera(kc::Engine& engine) {
  if (kc::Camera* camera = engine.MainCamera())
    if (auto* fit = camera->GetObject().GetComponent<CameraRatioAdjustor>()) fit->SetupOrthoSize();
}

void CameraRatioAdjustor::SetupOrthoSize() {
  const kc::Screen& screen = GetEngine().GetScreen();
  aspectRatio = static_cast<float>(screen.height) / static_cast<float>(screen.width);
  // The two upper thresholds compare in double precision: the float ratios of
  // 2150/1000 and 1700/1000 lie just above 2.15 and 1.7, so those screens already
  // count as the taller class.
  const double widened = aspectRatio;
  int size = OrthoSize_Default;
  if (widened >= 2.15)
    size = OrthoSize_19_9;
  else if (widened >= 1.7)
    size = OrthoSize_16_9;
  else if (aspectRatio >= 1.5f)
    size = OrthoSize_3_2;
  if (kc::Camera* camera = cam.Get()) camera->orthographicSize = static_cast<float>(size);
}
