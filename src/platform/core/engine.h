#pragma once
// The engine: one frame at a time, in a fixed order (see docs/ARCHITECTURE.md):
//   1. advance time (game step = real step x time scale) and the audio players
//   2. read the keys and move the focus, then read the pointer (after the input
//      source has queued the frame's events; a focus press is a pointer event)
//   3. pending start-up steps
//   4. frame ticks of enabled components, in creation order
//   5. tweens (start, update and completion messages)
//   6. stepped routines that are due
//   7. end-of-frame destruction, then delayed destructions that are due;
//      a requested scene change
//   8. the focus ring follows its control; render
//   9. files prepared ahead of their use (PrepareScene, PreparePictures)
// Step() runs one frame, so a browser can drive the loop one animation frame at a
// time as well as a native while loop.
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/notices.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/audio/microphone.h"
#include "platform/input/focus.h"
#include "platform/input/keyboard.h"
#include "platform/input/keys.h"
#include "platform/input/photo_picker.h"
#include "platform/input/pointer.h"
#include "platform/render/screen.h"
#include "platform/store/data_storage.h"
#include "platform/store/pack_exchange.h"

namespace kc {

class Assets;
class AudioSystem;
class Camera;
class Physics;
class StoredSettings;
class Tweens;

// What a backend draws with and plays through; headless runs leave them unset.
class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  virtual void Render(Engine& engine) = 0;
  // Decodes a picture (a path under the asset folder) before its first draw. One
  // that cannot be had is left for that draw to report.
  virtual void Prepare(Engine& /*engine*/, const std::string& /*picture*/) {}
};

struct EngineConfig {
  std::string assetsDir = "assets";
  std::string dataDir;  // where stored settings live
  std::string resourceFolder = "decks";  // templates found by plain name
  Screen screen;
  std::uint64_t seed = 0;
  bool echoLog = true;
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Runs one frame whose real duration was `realStep` seconds. At its end the
  // stored settings are written if the frame changed any of them.
  void Step(float realStep);

  const Time& GetTime() const { return time_; }
  void SetTimeScale(float scale);
  // The frame rate the game asks for; the backend paces itself by it.
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int TargetFrameRate() const { return targetFrameRate_; }

  Scene& GetScene() { return scene_; }
  Log& GetLog() { return log_; }
  // What the grown-ups must be told on the screen (the settings overlay shows it).
  Notices& GetNotices() { return notices_; }
  Trace& GetTrace() { return trace_; }
  RandomSource& Random() { return *random_; }
  void SetRandomSource(std::unique_ptr<RandomSource> source) { random_ = std::move(source); }
  StoredSettings& Store() { return *store_; }
  Assets& GetAssets() { return *assets_; }
  AudioSystem& Audio() { return *audio_; }
  Tweens& GetTweens() { return *tweens_; }
  Physics& GetPhysics() { return *physics_; }
  ComponentRegistry& Registry() { return registry_; }

  Screen& GetScreen() { return screen_; }
  // A new screen size, safe area or density: at once every live component hears
  // OnScreenChanged, in creation order. The same screen again changes nothing.
  void SetScreen(const Screen& screen);
  Pointer& GetPointer() { return pointer_; }
  // Input that arrives between frames; applied at the pointer phase of the next one.
  void QueuePointerEvent(const PointerEvent& event) { pointerEvents_.push_back(event); }
  Keyboard& GetKeyboard() { return keyboard_; }
  // The microphone for recordings; null where the machine has none.
  Microphone* GetMicrophone() { return microphone_.get(); }
  void SetMicrophone(std::unique_ptr<Microphone> microphone) { microphone_ = std::move(microphone); }
  void QueueTextEvent(const TextEvent& event) { textEvents_.push_back(event); }
  // Keys and gamepad buttons by name, going down and up (platform/input/keys.h).
  void QueueKeyEvent(const KeyEvent& event) { keyEvents_.push_back(event); }
  const Keys& GetKeys() const { return keys_; }
  Focus& GetFocus() { return *focus_; }
  // Files dropped on the window between frames (any path a backend hands over): they
  // become the next frame's DroppedFiles(), in the order they came, and are gone
  // the frame after.
  void QueueDroppedFile(const std::string& path) { droppedQueue_.push_back(path); }
  const std::vector<std::string>& DroppedFiles() const { return dropped_; }
  // Called at the start of every frame's pointer phase, once time has advanced, to
  // queue the frame's pointer events; so what a scripted input traces carries the
  // frame in which it applies. Empty to remove.
  void SetInputSource(std::function<void()> source) { inputSource_ = std::move(source); }

  // The first main camera on an active object, or null.
  Camera* MainCamera() const;

  // Replaces the scene at the end of this frame. A name that finds no scene file is
  // logged and changes nothing.
  void LoadScene(const std::string& name);
  // Loads the first scene before any frame has run; false (logged) if it cannot.
  bool LoadFirstScene(const std::string& name);
  const std::string& SceneName() const { return sceneName_; }

  // Orderly quit: components hear OnApplicationQuit and the stored settings are
  // written. A kill skips both, as if the process had died.
  void Quit(bool orderly);
  bool QuitRequested() const { return quitRequested_; }
  // The app went to or came back from the background. Going, the stored settings are
  // written; a failed write becomes a notice.
  void Pause(bool paused);
  static constexpr const char* kSettingsNotSavedNotice =
      "The settings could not be saved: the game will forget them when it closes.";
  // The platform's own photo chooser; null where it has none.
  PhotoPicker* GetPhotoPicker() { return photoPicker_.get(); }
  void SetPhotoPicker(std::unique_ptr<PhotoPicker> picker) { photoPicker_ = std::move(picker); }
  // What keeps the data folder beyond the files; null where nothing more is known.
  DataStorage* GetDataStorage() { return dataStorage_.get(); }
  void SetDataStorage(std::unique_ptr<DataStorage> storage) { dataStorage_ = std::move(storage); }
  // How a deck's pack leaves the game and comes in; null where the platform has no way.
  PackExchange* GetPackExchange() { return packExchange_.get(); }
  void SetPackExchange(std::unique_ptr<PackExchange> exchange) { packExchange_ = std::move(exchange); }

  void SetRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
  // Loads what scenes/<name>.json shows and plays before it is shown: its sounds,
  // then its pictures (into the renderer), then the sounds of the resource
  // folder's templates and of the user's own decks, at the end of each frame one file and more while they
  // take under 4 ms (the list itself is made at the end of the frame that asks,
  // as that frame's share), so a later switch to it, or a load of a deck, decodes
  // nothing. The splash asks for the main scene this way. Replaces what an
  // earlier call left to do.
  void PrepareScene(const std::string& name);
  // Pictures (paths under the asset folder, or of an own deck) about to be shown,
  // decoded into the renderer the same way ahead of anything PrepareScene left
  // to do, in the order given. A picture the renderer has already is not decoded
  // again; one that cannot be had is left for its first draw to report.
  void PreparePictures(const std::vector<std::string>& pictures);
  // The files are prepared at the end of each Step unless a host with idle time
  // of its own (the browser, whose frame and idle tasks are apart) turns that off
  // and calls PrepareFilesFor in its idle time instead.
  void SetPreparingInSteps(bool inSteps) { preparingInSteps_ = inSteps; }
  // One share of that work: the list, or files while they take under `budget`
  // (at least one). Whether any is left.
  bool PrepareFilesFor(std::chrono::microseconds budget);

 private:
  void ApplyPendingSceneLoad();
  void SaveSettings();
  bool SwitchScene(const std::string& name);
  static void RegisterPlatformComponents(ComponentRegistry& registry);

  EngineConfig config_;
  Time time_;
  Trace trace_;
  Log log_;
  Notices notices_;
  std::unique_ptr<RandomSource> random_;
  ComponentRegistry registry_;
  Screen screen_;
  Pointer pointer_;
  std::vector<PointerEvent> pointerEvents_;
  Keyboard keyboard_;
  std::unique_ptr<Microphone> microphone_;
  std::vector<TextEvent> textEvents_;
  Keys keys_;
  std::vector<KeyEvent> keyEvents_;
  std::vector<std::string> droppedQueue_;
  std::vector<std::string> dropped_;
  std::function<void()> inputSource_;
  std::unique_ptr<StoredSettings> store_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<Assets> assets_;
  std::unique_ptr<Focus> focus_;
  std::unique_ptr<PhotoPicker> photoPicker_;
  std::unique_ptr<DataStorage> dataStorage_;
  std::unique_ptr<PackExchange> packExchange_;
  Scene scene_;  // declared last: its components may reach the subsystems while it is torn down
  FrameRenderer* renderer_ = nullptr;
  bool preparingInSteps_ = true;
  void ListFilesToPrepare(const std::string& sceneName);
  std::optional<std::string> sceneToPrepare_;  // whose files are still to be listed
  struct FileToPrepare {
    std::string path;
    bool picture;
  };
  std::deque<FileToPrepare> toPrepare_;  // in the order they are prepared
  int targetFrameRate_ = 60;
  std::optional<std::string> pendingScene_;
  std::string sceneName_;
  bool quitRequested_ = false;
};

}  // namespace kc
