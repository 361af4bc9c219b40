/*
 * Fills an engine's scene with objects that keep moving and a camera that casts one ray a frame at
 * the pointer. Each object's two tweens report their completion by message, and the handler starts
 * the next leg, so once started the motion needs no outside call. The pointer's position is queued
 * once, after the objects are made, and read back every frame.
 */
#include "busy_scene.h"

#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/tween/tweens.h"

namespace kc::bench {

namespace {

// Keeps its object moving: each completion starts the next leg.
class Bouncer : public Component {
  KC_COMPONENT(Bouncer)
 public:
  static void Describe(TypeBuilder<Bouncer>& t) {
    // These names must match the onComplete strings below, or a finished tween would not reach its
    // handler.
    t.Message("ScaleDone", &Bouncer::ScaleDone);
    t.Message("MoveDone", &Bouncer::MoveDone);
  }
  void Start() override {
    ScaleDone();
    MoveDone();
  }
  void ScaleDone() {
    grow_ = !grow_;
    const float s = grow_ ? 1.3f : 0.8f;
    GetEngine().GetTweens().ScaleTo(GetObject(), {s, s, 1},
                                    {.time = 0.4f, .ease = Ease::OutBack, .onComplete = "ScaleDone"});
  }
  void MoveDone() {
    Vec3 p = GetObject().Position();
    // An object at exactly 0 goes up first; after that y alternates between 4 and -4.
    p.y = p.y > 0 ? -4.0f : 4.0f;
    GetEngine().GetTweens().MoveTo(GetObject(), p, {.time = 0.7f, .ease = Ease::InOutSine, .onComplete = "MoveDone"});
  }

 private:
  bool grow_ = false;
};

}  // namespace

KC_DEFINE_COMPONENT(Bouncer)
KC_DEFINE_COMPONENT(Picker)

void Picker::Update() {
  Engine& engine = GetEngine();
  if (Camera* camera = engine.MainCamera())
    hits_ += engine.GetPhysics().RayCast(camera->ScreenPointToRay(engine.GetPointer().Position())) ? 1 : 0;
}

Picker& BuildBusyScene(Engine& engine, SpritePtr picture, int objects) {
  Scene& scene = engine.GetScene();
  SceneObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetPosition({0, 0, -100});
  cameraObject.AddComponent<Camera>()->orthographicSize = 6;
  Picker& picker = *cameraObject.AddComponent<Picker>();
  for (int i = 0; i < objects; ++i) {
    SceneObject& o = scene.CreateObject("item");
    // Rows of 50: object 123 is in column 23 of row 2, at x = -0.4, y = -3.6, with depth 4.
    o.SetPosition({static_cast<float>(i % 50) * 0.2f - 5, static_cast<float>(i / 50) * 0.2f - 4,
                   static_cast<float>(i % 7)});
    o.AddComponent<SpriteView>()->SetSprite(picture);
    o.AddComponent<BoxHitArea>()->SetSize({0.5f, 0.5f, 0.5f});
    o.AddComponent<Bouncer>();
  }
  engine.QueuePointerEvent({PointerEvent::Kind::Move, {540, 960}});
  return picker;
}

}  // namespace kc::bench
