#include "settings/scr_settings.h"

#include "audio/scr_musicHandler.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/store/data_storage.h"
#include "platform/store/stored_settings.h"
#include "screens/scr_screenCategorySelection.h"

KC_DEFINE_COMPONENT(scr_settings)

namespace {
constexpr const char* kMusicKey = "qz4_music-swe";
constexpr const char* kSoundKey = "qz4_sound-swe";
constexpr const char* kVoiceKey = "qz4_voice-swe";

// Only 0 means off, so a damaged or foreign value never silences the game.
bool ReadSwitch(const kc::StoredSettings& store, const char* key) { return store.GetInt(key, 1) != 0; }
}  // namespace

kc::Ref<scr_settings> scr_settings::instance;

// The switches come from the stored settings, never from authored content.
void scr_settings::Describe(kc::TypeBuilder<scr_settings>& /*t*/) {}

scr_settings& scr_settings::Instance(kc::Engine& engine) {
  // Tests run one engine after another in one process: a store left by another
  // engine is not this app's store.
  if (scr_settings* live = instance.Get(); live && &live->GetEngine() == &engine) return *live;
  kc::SceneObject& object = engine.GetScene().CreateObject("Settings");
  scr_settings* made = object.AddComponent<scr_settings>();
  instance = kc::Ref<scr_settings>(made);
  made->Load();
  object.KeepAcrossScenes();
  return *made;
}

void scr_settings::Load() {
  if (kc::DataStorage* storage = GetEngine().GetDataStorage()) rereads_ = storage->Rereads();
  const kc::StoredSettings& store = GetEngine().Store();
  music = ReadSwitch(store, kMusicKey);
  sound = ReadSwitch(store, kSoundKey);
  voice = ReadSwitch(store, kVoiceKey);
}

void scr_settings::Save() {
  kc::StoredSettings& store = GetEngine().Store();
  store.SetInt(kMusicKey, music ? 1 : 0);
  store.SetInt(kSoundKey, sound ? 1 : 0);
  store.SetInt(kVoiceKey, voice ? 1 : 0);
}

void scr_settings::SetMusic(bool to) {
  music = to;
  Store(kMusicKey, to);
}

void scr_settings::SetSound(bool to) {
  sound = to;
  Store(kSoundKey, to);
}

void scr_settings::SetVoice(bool to) {
  voice = to;
  Store(kVoiceKey, to);
}

void scr_settings::Store(const char* key, bool on) {
  if (IsInstance()) GetEngine().Store().SetInt(key, on ? 1 : 0);
}

// A stray scr_settings never loaded the stored values; saving its defaults would
// overwrite the child's choices.
bool scr_settings::IsInstance() const { return instance.Get() == this; }

void scr_settings::Update() {
  kc::Engine& engine = GetEngine();
  kc::DataStorage* storage = engine.GetDataStorage();
  if (!storage || !IsInstance() || storage->Rereads() == rereads_) return;
  engine.Store().Reload();
  const bool musicWas = music;
  Load();
  if (scr_musicHandler* handler = scr_musicHandler::Instance(); handler && music != musicWas) {
    if (music) {
      handler->Unmute();
    } else {
      handler->Mute();
    }
  }
  if (auto* board = engine.GetScene().FindComponent<scr_screenCategorySelection>()) board->RefreshBoard();
}

void scr_settings::OnApplicationQuit() {
  if (IsInstance()) Save();
}

void scr_settings::OnApplicationPause(bool paused) {
  if (paused && IsInstance()) Save();
}
