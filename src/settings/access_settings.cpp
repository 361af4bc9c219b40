/*
 * Carries the access choices between the stored settings, an AccessSettings value and the engine.
 * Load brings each stored value into its allowed range, so Apply can pass the values on without
 * checks, and Save writes the same keys in the same units.
 */
#include "settings/access_settings.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/motion_preference.h"
#include "platform/store/stored_settings.h"
#include "platform/tween/tweens.h"

namespace {

constexpr const char* kRingPicture = "pictures/fade.png";

// Accepts 1 to 32 printable ASCII characters without spaces. Bytes above 127 fail whether char is
// signed or not.
std::string KeyOrDefault(const kc::StoredSettings& store, const char* key, const std::string& fallback) {
  const std::string name = store.GetString(key, fallback);
  const bool plain = !name.empty() && name.size() <= 32 &&
                     std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 127; });
  return plain ? name : fallback;
}

}  // namespace

AccessSettings AccessSettings::Load(const kc::StoredSettings& store, bool systemCalm) {
  AccessSettings s;
  const int mode = store.GetInt(kModeKey, 0);
  s.focus.mode = mode == 1 ? kc::AccessMode::OneSwitch : mode == 2 ? kc::AccessMode::TwoSwitches : kc::AccessMode::Keys;
  // Stored in tenths of a second: 20 gives 2.0 s, and 70 is cut to 50, which gives 5.0 s.
  s.focus.scanSeconds = static_cast<float>(std::clamp(store.GetInt(kScanKey, 20), 10, 50)) / 10.0f;
  s.focus.stepKey = KeyOrDefault(store, kStepKey, s.focus.stepKey);
  s.focus.pressKey = KeyOrDefault(store, kPressKey, s.focus.pressKey);
  // Save always writes this key, so after the first save the system's wish no longer counts.
  s.calmMotion = store.HasKey(kCalmKey) ? store.GetInt(kCalmKey, 0) != 0 : systemCalm;
  s.voiceLevel = std::clamp(store.GetInt(kVoiceKey, 100), 0, 100);
  s.musicLevel = std::clamp(store.GetInt(kMusicKey, 100), kLeastMusic, 100);
  s.effectsLevel = std::clamp(store.GetInt(kEffectsKey, 100), 0, 100);
  return s;
}

void AccessSettings::Save(kc::StoredSettings& store) const {
  store.SetInt(kModeKey, focus.mode == kc::AccessMode::OneSwitch ? 1 : focus.mode == kc::AccessMode::TwoSwitches ? 2 : 0);
  // Adding 0.5 rounds to the nearest tenth, so a float just under 13 is not cut to 12.
  store.SetInt(kScanKey, static_cast<int>(focus.scanSeconds * 10.0f + 0.5f));
  store.SetString(kStepKey, focus.stepKey);
  store.SetString(kPressKey, focus.pressKey);
  store.SetInt(kCalmKey, calmMotion ? 1 : 0);
  store.SetInt(kVoiceKey, voiceLevel);
  store.SetInt(kMusicKey, musicLevel);
  store.SetInt(kEffectsKey, effectsLevel);
}

void AccessSettings::Apply(kc::Engine& engine) const {
  engine.GetFocus().SetOptions(focus);
  engine.GetTweens().SetCalm(calmMotion);
  // Matched by position: music, voice, effects, unlike the order of the fields.
  engine.Audio().SetLevels({musicLevel / 100.0f, voiceLevel / 100.0f, effectsLevel / 100.0f});
}

void SetUpAccess(kc::Engine& engine) {
  engine.GetFocus().SetRingPicture(kRingPicture);
  AccessSettings::Load(engine.Store(), kc::SystemAsksForCalmMotion()).Apply(engine);
}
