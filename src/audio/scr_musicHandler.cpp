#include "audio/scr_musicHandler.h"

#include <string>

#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tweens.h"
#include "settings/scr_settings.h"

KC_DEFINE_COMPONENT(scr_musicHandler)

namespace {
constexpr float kMenuLevel = 0.3f;
constexpr float kChooseLevel = 0.3f;
constexpr float kIngameLevel = 0.4f;
constexpr double kTraceInterval = 0.1;  // seconds of game time between "music" events
constexpr double kTimeSlack = 1e-6;     // game time is a sum of float steps

void SetVolume(const kc::Ref<kc::AudioPlayer>& player, float volume) {
  if (kc::AudioPlayer* p = player.Get()) p->SetVolume(volume);
}

float VolumeOf(const kc::Ref<kc::AudioPlayer>& player) {
  const kc::AudioPlayer* p = player.Get();
  return p ? p->volume : 0.0f;
}

bool MutedOf(const kc::Ref<kc::AudioPlayer>& player) {
  const kc::AudioPlayer* p = player.Get();
  return p && p->mute;
}
}  // namespace

kc::Ref<scr_musicHandler> scr_musicHandler::instance;

void scr_musicHandler::Describe(kc::TypeBuilder<scr_musicHandler>& t) {
  t.Field("menuMusic", &scr_musicHandler::menuMusic);
  t.Field("ingameMusic", &scr_musicHandler::ingameMusic);
  t.Field("chooseMusic", &scr_musicHandler::chooseMusic);
  t.Message("UpdateVolumeChoose", &scr_musicHandler::UpdateVolumeChoose);
  t.Message("UpdateVolumeIngame", &scr_musicHandler::UpdateVolumeIngame);
}

scr_musicHandler* scr_musicHandler::Instance() { return instance.Get(); }

kc::Ref<kc::AudioPlayer> scr_musicHandler::PlayerNamed(const char* name) {
  kc::SceneObject* object = GetEngine().GetScene().Find(name);
  kc::AudioPlayer* player = object ? object->GetComponent<kc::AudioPlayer>() : nullptr;
  // The scene is incomplete; the other tracks still work, and this one stays silent.
  if (!player) GetEngine().GetLog().Error(std::string("scr_musicHandler found no audio player on \"") + name + "\"");
  return kc::Ref<kc::AudioPlayer>(player);
}

void scr_musicHandler::Start() {
  instance = kc::Ref<scr_musicHandler>(this);
  menuMusic = PlayerNamed("menuMusic");
  chooseMusic = PlayerNamed("chooseMusic");
  ingameMusic = PlayerNamed("ingameMusic");
  if (!scr_settings::Instance(GetEngine()).GetMusic()) Mute();
}

// The ease is left at its default, easeOutExpo; the updates come back to this
// handler's own object, whichever player's object the tween runs on.
kc::TweenOptions scr_musicHandler::FadeOptions(float delay, const char* updateMessage) {
  kc::TweenOptions options;
  options.time = static_cast<float>(fadeTime);
  options.delay = delay;
  options.onUpdate = updateMessage;
  options.updateTarget = kc::Ref<kc::SceneObject>(&GetObject());
  return options;
}

void scr_musicHandler::FadeChoose(float delay) {
  kc::AudioPlayer* choose = chooseMusic.Get();
  if (!choose) return;
  GetEngine().GetTweens().ValueTo(choose->GetObject(), 0, kChooseLevel, FadeOptions(delay, "UpdateVolumeChoose"));
}

void scr_musicHandler::FadeIngame(float from, float to, float delay) {
  kc::AudioPlayer* ingame = ingameMusic.Get();
  if (!ingame) return;
  GetEngine().GetTweens().ValueTo(ingame->GetObject(), from, to, FadeOptions(delay, "UpdateVolumeIngame"));
}

void scr_musicHandler::PlayChooseMusic(float delay) {
  SetVolume(chooseMusic, 0);
  FadeChoose(delay);
}

void scr_musicHandler::PlayIngameMusic(float delay) {
  if (kc::AudioPlayer* ingame = ingameMusic.Get()) {
    ingame->Play();
    ingame->SetVolume(0);
  }
  FadeIngame(0, kIngameLevel, delay);
}

void scr_musicHandler::IngameToChoose(float delay) {
  // Both fades set the choose volume on every update. Tweens update in the order
  // they were made, so making the choose fade last lets it have the final word:
  // the choose music rises to its own level, 0.3, rather than to 0.4.
  FadeIngame(kIngameLevel, 0, delay);
  FadeChoose(delay);
}

void scr_musicHandler::UpdateVolumeChoose(float volume) {
  SetVolume(chooseMusic, volume);
  SetVolume(menuMusic, kMenuLevel - volume);
}

void scr_musicHandler::UpdateVolumeIngame(float volume) {
  SetVolume(chooseMusic, kIngameLevel - volume);
  SetVolume(ingameMusic, volume);
}

void scr_musicHandler::SetMuteAll(bool muted) {
  for (const auto* player : {&menuMusic, &chooseMusic, &ingameMusic})
    if (kc::AudioPlayer* p = player->Get()) p->SetMute(muted);
}

void scr_musicHandler::Mute() { SetMuteAll(true); }

void scr_musicHandler::Unmute() { SetMuteAll(false); }

scr_musicHandler::Levels scr_musicHandler::CurrentLevels() const {
  return {VolumeOf(menuMusic), VolumeOf(chooseMusic), VolumeOf(ingameMusic),
          MutedOf(menuMusic) || MutedOf(chooseMusic) || MutedOf(ingameMusic)};
}

void scr_musicHandler::Update() { TraceLevels(); }

void scr_musicHandler::TraceLevels() {
  kc::Trace& trace = GetEngine().GetTrace();
  if (!trace.Enabled()) return;
  const double now = GetEngine().GetTime().time;
  if (tracedLevels && now + kTimeSlack < tracedAt + kTraceInterval) return;
  const Levels levels = CurrentLevels();
  if (tracedLevels == levels) return;
  tracedLevels = levels;
  tracedAt = now;
  trace.Emit("music", {{"menu", levels.menu}, {"choose", levels.choose}, {"ingame", levels.ingame},
                       {"muted", levels.muted}});
}
