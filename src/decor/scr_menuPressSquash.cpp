/*
 * Latches `isPressed` from either of two sources: the "DoHit" message, or a tap that `Update`
 * confirms with a ray cast. `Start` looks up the hit area that the cast's result is compared with.
 */
#include "decor/scr_menuPressSquash.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"

KC_DEFINE_COMPONENT(scr_menuPressSquash)

void scr_menuPressSquash::Describe(kc::TypeBuilder<scr_menuPressSquash>& t) {
  t.Field("startScale", &scr_menuPressSquash::startScale);
  t.Message("DoHit", &scr_menuPressSquash::DoHit);
}

void scr_menuPressSquash::DoHit() { isPressed = true; }

void scr_menuPressSquash::Start() { collider = GetObject().GetComponent<kc::HitArea>(); }

void scr_menuPressSquash::Update() {
  // The ray cast is only worth its cost in the frame a tap begins.
  if (isPressed || !GetEngine().GetPointer().WentDown()) return;
  if (TapHitsCollider()) isPressed = true;
}

bool scr_menuPressSquash::TapHitsCollider() const {
  kc::Engine& engine = GetEngine();
  const kc::Camera* camera = engine.MainCamera();
  const kc::HitArea* own = collider.Get();
  // Without a camera or an own hit area no tap can count; "DoHit" still works.
  if (!camera || !own) return false;
  const auto hit = engine.GetPhysics().RayCast(camera->ScreenPointToRay(engine.GetPointer().Position()));
  // Compares identity, so a different area hit by the ray gives false.
  return hit && hit->area == own;
}
