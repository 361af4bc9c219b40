#pragma once
// The three user switches (music, sound effects, voice) for the whole run of the
// app, kept in the stored settings between runs.
//
// There is one shared store, reached only through Instance: it lives on a scene
// object of its own, "Settings", that survives scene loads. The setters tell nobody;
// callers apply the effect themselves (the settings overlay mutes the music, the
// screens test the sound and voice switches before playing). Each setter puts its
// switch in the stored settings at once, and the engine writes them at the end of
// that frame (the switches of one frame make one write), so a reload, a crash or a
// killed app or tab loses no switch. All three are written again when the app quits
// in an orderly way and when it goes to the background.
//
// Stored form: "qz4_music-swe", "qz4_sound-swe", "qz4_voice-swe", written as 1 (on)
// or 0 (off); any stored value other than 0, or no value at all, reads as on.
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/ref.h"

namespace kc {
class Engine;
}

class scr_settings : public kc::Component {
  KC_COMPONENT(scr_settings)
 public:
  static void Describe(kc::TypeBuilder<scr_settings>& t);

  // The live store of this engine, made and loaded on first use. A scr_settings
  // put in a scene by any other means is never returned here.
  static scr_settings& Instance(kc::Engine& engine);

  bool GetMusic() const { return music; }
  bool GetSound() const { return sound; }
  bool GetVoice() const { return voice; }
  void SetMusic(bool to);
  void SetSound(bool to);
  void SetVoice(bool to);

  // Sets the three keys, music first, then sound, then voice; the engine writes
  // the stored settings to disk afterwards.
  void Save();

  // Where the data folder can be changed by another window of the game (the
  // browser), takes up what it stored: the switches, with the music muted or not to
  // match, and the category board's decks.
  void Update() override;
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;

 private:
  void Load();
  bool IsInstance() const;
  void Store(const char* key, bool on);

  bool music = true;
  bool sound = true;
  bool voice = true;
  int rereads_ = 0;  // of the data folder, when the switches were last read

  static kc::Ref<scr_settings> instance;
};
