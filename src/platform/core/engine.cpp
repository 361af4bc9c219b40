#include "platform/core/engine.h"

#include "platform/assets/assets.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/store/stored_settings.h"
#include "platform/tween/tweens.h"

namespace kc {

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      trace_(time_),
      log_(&trace_),
      random_(std::make_unique<SeededRandom>(config_.seed)),
      screen_(config_.screen),
      store_(nullptr),
      audio_(std::make_unique<AudioSystem>()),
      tweens_(std::make_unique<Tweens>(*this)),
      physics_(std::make_unique<Physics>()),
      assets_(std::make_unique<Assets>(*this, config_.assetsDir, config_.resourceFolder)),
      scene_(*this) {
  log_.SetEchoToStderr(config_.echoLog);
  store_ = std::make_unique<StoredSettings>(config_.dataDir, log_, &trace_);
  if (!config_.dataDir.empty()) assets_->SetOwnDecksFolder(config_.dataDir + "/decks");
  RegisterPlatformComponents(registry_);
}

Engine::~Engine() {
  // Tearing the scene down is not something the game did: keep it out of the trace.
  trace_.DetachAll();
}

void Engine::SetTimeScale(float scale) {
  time_.timeScale = scale;
  if (trace_.Enabled()) trace_.Emit("timescale", {{"value", scale}});
}

void Engine::Step(float realStep) {
  time_.Advance(realStep);
  audio_->Advance(realStep);
  if (inputSource_) inputSource_();
  pointer_.BeginFrame(pointerEvents_);  // leaves what must wait for the next frame
  keyboard_.BeginFrame(textEvents_);
  scene_.RunPendingStarts();
  scene_.RunUpdates();
  tweens_->Update();
  scene_.RunRoutines();
  scene_.RunDestructions();
  ApplyPendingSceneLoad();
  if (renderer_) renderer_->Render(*this);
  audio_->SyncOutput();
}

Camera* Engine::MainCamera() const {
  for (auto* root : scene_.Roots()) {
    if (!root->ActiveSelf()) continue;
    for (auto* camera : root->GetComponentsInChildren<Camera>())
      if (camera->isMain) return camera;
  }
  return nullptr;
}

void Engine::LoadScene(const std::string& name) { pendingScene_ = name; }

bool Engine::LoadFirstScene(const std::string& name) { return SwitchScene(name); }

void Engine::ApplyPendingSceneLoad() {
  if (!pendingScene_) return;
  const std::string name = *pendingScene_;
  pendingScene_.reset();
  SwitchScene(name);
}

bool Engine::SwitchScene(const std::string& name) {
  if (!assets_->SceneExists(name)) {
    log_.Error("Scene \"" + name + "\" cannot be loaded: there is no scenes/" + name + ".json");
    return false;
  }
  scene_.Clear();
  sceneName_ = name;
  if (trace_.Enabled()) trace_.Emit("scene", {{"name", name}});
  return assets_->LoadScene(name);
}

void Engine::Quit(bool orderly) {
  if (quitRequested_) return;
  quitRequested_ = true;
  if (orderly) {
    scene_.CallOnEveryComponent("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
    store_->Save();
  }
  if (trace_.Enabled()) trace_.Emit("quit", {{"orderly", orderly}});
  trace_.Flush();
}

void Engine::SetScreen(const Screen& screen) {
  if (screen == screen_) return;
  screen_ = screen;
  scene_.CallOnEveryComponent("OnScreenChanged", [](Component& c) { c.OnScreenChanged(); });
}

void Engine::Pause(bool paused) {
  scene_.CallOnEveryComponent("OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
  if (paused) store_->Save();
}

}  // namespace kc
