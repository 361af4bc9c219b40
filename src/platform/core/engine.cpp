#include "platform/core/engine.h"

#include <chrono>

#include "platform/assets/assets.h"
#include "platform/assets/scene_files.h"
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
      notices_(&trace_),
      random_(std::make_unique<SeededRandom>(config_.seed)),
      screen_(config_.screen),
      store_(nullptr),
      audio_(std::make_unique<AudioSystem>()),
      tweens_(std::make_unique<Tweens>(*this)),
      physics_(std::make_unique<Physics>()),
      assets_(std::make_unique<Assets>(*this, config_.assetsDir, config_.resourceFolder)),
      focus_(std::make_unique<Focus>(*this)),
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
  keys_.BeginFrame(keyEvents_);
  focus_->BeginFrame(keys_, keyboard_.Wanted());
  pointer_.BeginFrame(pointerEvents_);  // leaves what must wait for the next frame
  keyboard_.BeginFrame(textEvents_);
  dropped_.clear();
  dropped_.swap(droppedQueue_);
  scene_.RunPendingStarts();
  scene_.RunUpdates();
  tweens_->Update();
  scene_.RunRoutines();
  scene_.RunDestructions();
  ApplyPendingSceneLoad();
  focus_->PlaceRing();
  if (renderer_) renderer_->Render(*this);
  audio_->SyncOutput();
  // At least one file a frame, and more while they take little of it.
  if (preparingInSteps_) PrepareFilesFor(std::chrono::milliseconds(4));
  // Whatever the frame changed is on disk before the next one: a kill, a crash or a
  // closed tab loses nothing, and the frame's changes together make one write.
  store_->SaveChanges();
}

void Engine::PrepareScene(const std::string& name) {
  // A missing scene is the switch's to report; one on its way is listed once it is there.
  if (!assets_->SceneExists(name) && !assets_->Coming("scenes/" + name + ".json")) return;
  toPrepare_.clear();
  // Listed at the end of the frame, as that frame's share of the work: the splash
  // asks in its first frame, which has the window's start-up to carry as well.
  sceneToPrepare_ = name;
}

void Engine::ListFilesToPrepare(const std::string& name) {
  SceneFiles files = FilesOfScene(*assets_, name);
  // Sounds first: music takes the longest to be missed. The resource folder's
  // sounds are wanted only once game code looks its templates up, after the scene
  // has started.
  for (std::string& sound : files.sounds) toPrepare_.push_back({std::move(sound), false});
  for (std::string& picture : files.pictures) toPrepare_.push_back({std::move(picture), true});
  for (std::string& sound : files.resourceSounds) toPrepare_.push_back({std::move(sound), false});
}

void Engine::PreparePictures(const std::vector<std::string>& pictures) {
  for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) toPrepare_.push_front({*it, true});
}

bool Engine::PrepareFilesFor(std::chrono::microseconds budget) {
  if (sceneToPrepare_) {
    // A scene whose file is on its way is listed once it is there: the web build's
    // splash asks while the menus are still being fetched, and without this their
    // whole load would fall on the frame of the switch.
    if (assets_->Coming("scenes/" + *sceneToPrepare_ + ".json")) return true;
    ListFilesToPrepare(*sceneToPrepare_);
    sceneToPrepare_.reset();
    return !toPrepare_.empty();
  }
  const auto start = std::chrono::steady_clock::now();
  while (!toPrepare_.empty()) {
    const FileToPrepare file = std::move(toPrepare_.front());
    toPrepare_.pop_front();
    if (file.picture) {
      if (renderer_) renderer_->Prepare(*this, file.path);
    } else {
      // Cached when it loads; a fault is reported by the load that needs the sound.
      std::string ignored;
      assets_->LoadClip(file.path, ignored);
    }
    if (std::chrono::steady_clock::now() - start >= budget) break;
  }
  return !toPrepare_.empty();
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
  // A scene whose file is on its way is switched to once it is there; until then
  // the running scene goes on (the splash, while the web build fetches the menus).
  if (const std::string file = "scenes/" + *pendingScene_ + ".json"; assets_->Coming(file)) {
    assets_->Hurry(file);
    return;
  }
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
    SaveSettings();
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
  if (paused) SaveSettings();
}

void Engine::SaveSettings() {
  if (!store_->Save()) notices_.Note(kSettingsNotSavedNotice);
}

}  // namespace kc
