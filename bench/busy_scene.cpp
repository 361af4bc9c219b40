/*
 * Builds a scene that never settles, as a steady load to time. BuildBusyScene makes the camera
 * with its Picker, then the items, and queues the first pointer move. After that a finished move
 * tween sends CycleDone to its Bouncer, which starts the next pair of tweens, while Picker casts
 * from the current pointer place and then queues the next.
 */
#include "busy_scene.h"

#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/tween/tweens.h"

namespace kc::bench {

namespace {

// Keeps its object moving: each completed move starts the next cycle, with a new
// tint and both tweens anew.
class Bouncer : public Component {
  KC_COMPONENT(Bouncer)
 public:
  static void Describe(TypeBuilder<Bouncer>& t) { t.Message("CycleDone", &Bouncer::CycleDone); }
  void Start() override { CycleDone(); }
  void CycleDone() {
    // grow_ starts false, so the first cycle grows to 1.3 and the second shrinks to 0.8.
    grow_ = !grow_;
    const std::uint32_t tint = TintOf(index, cycle_++);
    view->SetColor({static_cast<float>(tint & 0xff) / 255, static_cast<float>(tint >> 8 & 0xff) / 255,
                    static_cast<float>(tint >> 16 & 0xff) / 255, 1});
    const float time = CycleTime(index);
    const float s = grow_ ? kLargeScale : kSmallScale;
    Tweens& tweens = GetEngine().GetTweens();
    tweens.ScaleTo(GetObject(), {s, s, 1}, {.time = time, .ease = Ease::OutBack});
    Vec3 to = GetObject().Position();
    to.y = NextY(to.y);
    // Only the move reports back, by the name registered in Describe. The scale tween lasts just
    // as long, so a message from it too would start two cycles at once.
    tweens.MoveTo(GetObject(), to, {.time = time, .ease = Ease::InOutSine, .onComplete = "CycleDone"});
  }

  int index = 0;
  SpriteView* view = nullptr;

 private:
  bool grow_ = false;
  int cycle_ = 0;
};

}  // namespace

KC_DEFINE_COMPONENT(Bouncer)
KC_DEFINE_COMPONENT(Picker)

void Picker::Update() {
  Engine& engine = GetEngine();
  if (Camera* camera = engine.MainCamera())
    hits_ += engine.GetPhysics().RayCast(camera->ScreenPointToRay(engine.GetPointer().Position())) ? 1 : 0;
  // The count is raised first because BuildBusyScene has already queued place 0.
  const PointerPlace next = PointerAt(++frame_, engine.GetScreen().width, engine.GetScreen().height);
  engine.QueuePointerEvent({PointerEvent::Kind::Move, {next.x, next.y}});
}

Picker& BuildBusyScene(Engine& engine, SpritePtr picture, int objects) {
  Scene& scene = engine.GetScene();
  SceneObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetPosition({0, 0, -100});
  cameraObject.AddComponent<Camera>()->orthographicSize = kOrthographicSize;
  Picker& picker = *cameraObject.AddComponent<Picker>();
  for (int i = 0; i < objects; ++i) {
    SceneObject& o = scene.CreateObject("item");
    const Placement p = StartOf(i);
    o.SetPosition({p.x, p.y, p.z});
    SpriteView* view = o.AddComponent<SpriteView>();
    view->SetSprite(picture);
    o.AddComponent<BoxHitArea>()->SetSize({kHitBox, kHitBox, kHitBox});
    Bouncer* bouncer = o.AddComponent<Bouncer>();
    // Start reads both fields through CycleDone, so they must be set before it runs.
    bouncer->index = i;
    bouncer->view = view;
  }
  const PointerPlace start = PointerAt(0, engine.GetScreen().width, engine.GetScreen().height);
  engine.QueuePointerEvent({PointerEvent::Kind::Move, {start.x, start.y}});
  return picker;
}

}  // namespace kc::bench
