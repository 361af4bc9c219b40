/*
 * Makes one copy of the `page` template when the button on its own object is tapped, and remembers
 * it in `open_` so that further taps do nothing while that copy is there.
 */
#include "corner/scr_CornerAccess.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "ui/scr_button.h"

KC_DEFINE_COMPONENT(scr_CornerAccess)

void scr_CornerAccess::Describe(kc::TypeBuilder<scr_CornerAccess>& t) { t.Field("page", &scr_CornerAccess::page); }

void scr_CornerAccess::Start() {
  if (auto* button = GetObject().GetComponent<scr_button>()) button->ButtonPressedEvent.Subscribe(*this, &scr_CornerAccess::Pressed);
}

void scr_CornerAccess::Pressed(scr_button&) {
  const kc::SceneObject* original = page.Get();
  const kc::Camera* camera = GetEngine().MainCamera();
  if (open_ || !original || !camera) return;
  // In front of the corner and closing with it, at its own size whatever the
  // corner has grown to.
  kc::SceneObject* corner = GetObject().Parent();
  const kc::Vec3 at = camera->GetObject().Position();
  // 0.4 nearer the camera than the corner. Without a parent the corner is taken to lie 2 beyond
  // the camera: a camera at z -10 gives -8.4.
  const float z = (corner ? corner->Position().z : at.z + 2) - 0.4f;
  kc::SceneObject& made = GetEngine().GetScene().Instantiate(*original, {at.x, at.y, z});
  if (corner) made.SetParent(corner, true);
  open_ = kc::Ref<kc::SceneObject>(&made);
}
