#include "ui/scr_button.h"

#include <algorithm>
#include <utility>

#include "audio/SoundHelper.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/tween/tweens.h"

KC_DEFINE_COMPONENT(scr_button)

namespace {
const char* const kScaleRoutine = "coScale";
}  // namespace

void scr_button::Describe(kc::TypeBuilder<scr_button>& t) {
  t.Field("downSprite", &scr_button::downSprite);
  t.Field("upSprite", &scr_button::upSprite);
  t.Field("stayDown", &scr_button::stayDown);
  t.Field("snd_down", &scr_button::snd_down);
  t.Field("viewCamera", &scr_button::viewCamera);
  t.Field("targetScale", &scr_button::targetScale);
  t.Field("scaleTime", &scr_button::scaleTime);
  t.Field("defaultScale", &scr_button::defaultScale);
  t.Field("goesBack", &scr_button::goesBack);
}

void scr_button::SetDefaultScale(kc::Vec2 to) { defaultScale = {to.x, to.y, 0}; }

void scr_button::ChangeSprite(kc::SpritePtr up, kc::SpritePtr down) {
  upSprite = std::move(up);
  downSprite = std::move(down);
  if (kc::SpriteView* view = renderer.Get()) view->SetSprite(isDown ? downSprite : upSprite);
}

void scr_button::ShowUpSprite() {
  if (kc::SpriteView* view = renderer.Get(); view && upSprite) view->SetSprite(upSprite);
}

void scr_button::ShowDownSprite() {
  if (kc::SpriteView* view = renderer.Get(); view && downSprite) view->SetSprite(downSprite);
}

void scr_button::CancelPress() {
  if (!isDown) return;
  isDown = false;
  if (!isPressed) return;
  isPressed = false;
  RestartScale(targetScale, 1);
  Raise(ButtonUpEvent, "up");
  ShowUpSprite();
}

void scr_button::Start() {
  if (!viewCamera) viewCamera = GetEngine().MainCamera();
  renderer = GetObject().GetComponentInChildren<kc::SpriteView>();
  GetEngine().GetFocus().Add(*this, goesBack);
}

void scr_button::Update() {
  const kc::Pointer& pointer = GetEngine().GetPointer();
  if (!isDown) {
    // Arming takes the whole frame: the press shows from the next frame on.
    if (pointer.WentDown() && PointerIsOver()) {
      StopRoutine(kScaleRoutine);
      isDown = true;
      isPressed = false;
    }
    return;
  }

  const bool over = PointerIsOver();
  if (over && !isPressed) {
    isPressed = true;
    RestartScale(1, targetScale);
    Raise(ButtonDownEvent, "down");
    ShowDownSprite();
    if (snd_down) SoundHelper::PlaySound(GetEngine(), snd_down);
  } else if (!over && isPressed) {
    isPressed = false;
    RestartScale(targetScale, 1);
    Raise(ButtonUpEvent, "up");
    ShowUpSprite();
  }

  if (pointer.WentUp()) {
    // Pressed handlers run with isDown already clear, and the up sprite is shown only
    // after they return: an up sprite they set is the one that shows.
    isDown = false;
    if (over) Raise(ButtonPressedEvent, "pressed");
    RestartScale(targetScale, 1);
    if (!stayDown) ShowUpSprite();
  }
}

bool scr_button::PointerIsOver() const {
  const kc::Camera* camera = viewCamera.Get();
  if (!camera) return false;
  kc::Engine& engine = GetEngine();
  const auto hit = engine.GetPhysics().RayCast(camera->ScreenPointToRay(engine.GetPointer().Position()));
  return hit && &hit->area->GetObject() == &GetObject();
}

void scr_button::Raise(const ButtonEvent& event, const char* name) {
  kc::Trace& trace = GetEngine().GetTrace();
  if (trace.Enabled()) trace.Emit("button", {{"object", GetObject().Name()}, {"event", name}});
  event.Raise(*this);
}

void scr_button::RestartScale(float startScale, float endScale) {
  StopRoutine(kScaleRoutine);
  StartRoutine(kScaleRoutine, CoScale(defaultScale, startScale, endScale));
}

// Runs on real time, so the feedback keeps its pace when the game is paused by a
// time scale of 0. defaultScale is copied when the routine starts; scaleTime is read
// at every step.
kc::Routine scr_button::CoScale(kc::Vec3 defaultScaleAtStart, float startScale, float endScale) {
  // With calmer motion the press shows only by its sprite: the button keeps its size.
  if (GetEngine().GetTweens().Calm()) {
    SetScaleFactor(defaultScaleAtStart, 1);
    co_return;
  }
  const kc::Time& time = GetEngine().GetTime();
  const double t0 = time.realtimeSinceStartup;
  double elapsed = 0;
  while (elapsed < scaleTime) {
    const float t = std::clamp(static_cast<float>(elapsed / scaleTime), 0.0f, 1.0f);
    SetScaleFactor(defaultScaleAtStart, startScale + (endScale - startScale) * t);
    co_await kc::NextFrame{};
    elapsed = time.realtimeSinceStartup - t0;
  }
  SetScaleFactor(defaultScaleAtStart, endScale);
}

// Only x and y follow the factor; z stays as it is.
void scr_button::SetScaleFactor(const kc::Vec3& rest, float factor) {
  kc::SceneObject& object = GetObject();
  object.SetLocalScale({rest.x * factor, rest.y * factor, object.LocalScale().z});
}
