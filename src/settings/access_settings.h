#pragma once
// The grown-ups' choices for a child who plays without pointing, kept in the stored
// settings beside the overlay's three switches: how the focus is driven (keys, one
// switch scanning, two switches), the scanning pace, the switches' keys, calmer
// motion and the levels of voice, music and effects. Outside input like any stored
// value: a value out of range reads as the nearest allowed one, an unknown mode as
// keys, a key name that is blank or too long as the default.
#include <string>

#include "platform/input/focus.h"

namespace kc {
class Engine;
class StoredSettings;
}  // namespace kc

struct AccessSettings {
  kc::AccessOptions focus;
  bool calmMotion = false;
  // Percent of full loudness; music 5 at least, so "quiet" is never "off".
  int voiceLevel = 100;
  int musicLevel = 100;
  int effectsLevel = 100;

  static constexpr const char* kModeKey = "kc_access-mode";  // 0 keys, 1 one switch, 2 two
  static constexpr const char* kScanKey = "kc_access-scan-tenths";
  static constexpr const char* kStepKey = "kc_access-step-key";
  static constexpr const char* kPressKey = "kc_access-press-key";
  static constexpr const char* kCalmKey = "kc_calm-motion";  // absent: as the system asks
  static constexpr const char* kVoiceKey = "kc_level-voice";
  static constexpr const char* kMusicKey = "kc_level-music";
  static constexpr const char* kEffectsKey = "kc_level-effects";
  static constexpr int kLeastMusic = 5;

  // `systemCalm`: the system asks for reduced motion (used while nobody chose).
  static AccessSettings Load(const kc::StoredSettings& store, bool systemCalm);
  void Save(kc::StoredSettings& store) const;
  // Hands the choices to the engine: the focus, the motion, the levels.
  void Apply(kc::Engine& engine) const;
};

// Reads the stored choices and applies them, with the focus ring's picture: what the
// game does once its engine is made.
void SetUpAccess(kc::Engine& engine);
