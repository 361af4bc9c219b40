// One headless frame of a busy scene: 2,000 objects, each with a sprite view, a box
// hit area, an easeOutBack scale tween and a position tween that restart when they
// complete, plus one pointer ray cast a frame against all of them.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/core/engine.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/tween/tweens.h"

namespace {

using namespace kc;

// Keeps its object moving: each completion starts the next leg.
class Bouncer : public Component {
  KC_COMPONENT(Bouncer)
 public:
  static void Describe(TypeBuilder<Bouncer>& t) {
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
    p.y = p.y > 0 ? -4.0f : 4.0f;
    GetEngine().GetTweens().MoveTo(GetObject(), p, {.time = 0.7f, .ease = Ease::InOutSine, .onComplete = "MoveDone"});
  }

 private:
  bool grow_ = false;
};
KC_DEFINE_COMPONENT(Bouncer)

// Casts the pointer's ray every frame, as a pressed button does.
class Picker : public Component {
  KC_COMPONENT(Picker)
 public:
  static void Describe(TypeBuilder<Picker>&) {}
  void Update() override {
    Engine& engine = GetEngine();
    if (Camera* camera = engine.MainCamera()) {
      auto hit = engine.GetPhysics().RayCast(camera->ScreenPointToRay(engine.GetPointer().Position()));
      benchmark::DoNotOptimize(hit);
    }
  }
};
KC_DEFINE_COMPONENT(Picker)

constexpr int kObjects = 2000;

void BM_HeadlessFrame(benchmark::State& state) {
  const auto dataDir = std::filesystem::temp_directory_path() / "kidcards-bench";
  EngineConfig config;
  config.dataDir = dataDir.string();
  config.echoLog = false;
  Engine engine(config);
  Scene& scene = engine.GetScene();
  SceneObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetPosition({0, 0, -100});
  cameraObject.AddComponent<Camera>()->orthographicSize = 6;
  cameraObject.AddComponent<Picker>();
  for (int i = 0; i < kObjects; ++i) {
    SceneObject& o = scene.CreateObject("item");
    o.SetPosition({static_cast<float>(i % 50) * 0.2f - 5, static_cast<float>(i / 50) * 0.2f - 4, static_cast<float>(i % 7)});
    o.AddComponent<SpriteView>();
    o.AddComponent<BoxHitArea>()->size = {0.5f, 0.5f, 0.5f};
    o.AddComponent<Bouncer>();
  }
  engine.QueuePointerEvent({PointerEvent::Kind::Move, {540, 960}});
  engine.Step(1.0f / 60);  // start-up steps and the first tweens
  for (auto _ : state) engine.Step(1.0f / 60);
  state.counters["objects"] = kObjects;
  state.counters["per_object"] =
      benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
