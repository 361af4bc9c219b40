// The busy scene of frame_bench.cpp (2,000 sprites with box hit areas, each with a
// restarting scale and position tween, and a pointer ray cast a frame), drawn every
// frame through the SDL backend's software renderer into an offscreen canvas at a
// full-HD portrait size. Prints the mean and median of 600 timed frames; each
// frame's time is the whole Step, drawing included.
//
//   build/release/kidcards_draw_bench [ASSETS_DIR]   (default: assets)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "platform/assets/assets.h"
#include "platform/backend/sdl/offscreen_canvas.h"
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
      hits_ += engine.GetPhysics().RayCast(camera->ScreenPointToRay(engine.GetPointer().Position())) ? 1 : 0;
    }
  }
  int Hits() const { return hits_; }

 private:
  int hits_ = 0;
};
KC_DEFINE_COMPONENT(Picker)

constexpr int kObjects = 2000;
constexpr int kWarmUpFrames = 30;  // texture cache filled, first tweens started
constexpr int kTimedFrames = 600;
// A 256-pixel picture drawn half a unit wide, about the size of a small icon.
constexpr const char* kPicture = "pictures/count_marker.png";
constexpr float kPixelsPerUnit = 512;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const auto dataDir = std::filesystem::temp_directory_path() / "kidcards-draw-bench";
  EngineConfig config;
  config.assetsDir = argc > 1 ? argv[1] : "assets";
  config.dataDir = dataDir.string();
  config.echoLog = false;
  Engine engine(config);

  std::string error;
  const SpritePtr picture = engine.GetAssets().LoadSprite(kPicture, kPixelsPerUnit, {0.5f, 0.5f}, error);
  if (!picture) {
    std::fprintf(stderr, "kidcards_draw_bench: %s (pass the assets folder as the argument)\n", error.c_str());
    return 2;
  }

  Scene& scene = engine.GetScene();
  SceneObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetPosition({0, 0, -100});
  cameraObject.AddComponent<Camera>()->orthographicSize = 6;
  Picker* picker = cameraObject.AddComponent<Picker>();
  for (int i = 0; i < kObjects; ++i) {
    SceneObject& o = scene.CreateObject("item");
    o.SetPosition({static_cast<float>(i % 50) * 0.2f - 5, static_cast<float>(i / 50) * 0.2f - 4, static_cast<float>(i % 7)});
    o.AddComponent<SpriteView>()->SetSprite(picture);
    o.AddComponent<BoxHitArea>()->size = {0.5f, 0.5f, 0.5f};
    o.AddComponent<Bouncer>();
  }
  sdl::OffscreenCanvas canvas;
  engine.SetRenderer(&canvas);
  engine.QueuePointerEvent({PointerEvent::Kind::Move, {540, 960}});
  for (int i = 0; i < kWarmUpFrames; ++i) engine.Step(1.0f / 60);

  std::vector<double> frameMs;
  frameMs.reserve(kTimedFrames);
  for (int i = 0; i < kTimedFrames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    engine.Step(1.0f / 60);
    frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  engine.SetRenderer(nullptr);

  const double mean = std::accumulate(frameMs.begin(), frameMs.end(), 0.0) / frameMs.size();
  std::printf("%d objects at %dx%d, %d frames drawn with SDL's software renderer\n", kObjects,
              engine.GetScreen().width, engine.GetScreen().height, kTimedFrames);
  std::printf("frame time: mean %.3f ms, median %.3f ms, min %.3f ms, max %.3f ms\n", mean, Median(frameMs),
              *std::min_element(frameMs.begin(), frameMs.end()), *std::max_element(frameMs.begin(), frameMs.end()));
  std::printf("sprites drawn in the last frame: %d; frames whose ray hit: %d\n", canvas.LastFrame().sprites,
              picker->Hits());
  return 0;
}
