#pragma once
// The background music of the main scene: the menu music of the start screen, the
// choose music of the category selection and the in-game music of the game screen,
// each on its own looping audio player, cross-faded with value tweens.
//
// The scene provides the players on objects named "menuMusic", "chooseMusic" and
// "ingameMusic", the menu and choose players already playing (the menu at 0.3, the
// choose music at 0), since nothing here starts them. This handler never stops a
// player: a faded-out track plays on at volume 0.
//
// Levels: the choose music fades up to 0.3 and the in-game music to 0.4, and the
// menu music is taken to be playing at 0.3. Every fade lasts two seconds of game
// time on easeOutExpo, starts after the given delay and leaves fades already
// running alone.
//
// Trace: "music" {menu, choose, ingame, muted: any of the three muted} once at the
// first frame and then whenever these have changed, at most every 0.1 s of game
// time, so a fade shows as a run of events that ends on the settled values.
#include <optional>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/ref.h"

namespace kc {
class AudioPlayer;
struct TweenOptions;
}

class scr_musicHandler : public kc::Component {
  KC_COMPONENT(scr_musicHandler)
 public:
  static void Describe(kc::TypeBuilder<scr_musicHandler>& t);

  // The handler that last ran its start step, or null; never makes one.
  static scr_musicHandler* Instance();

  // Taken from the named scene objects at start, whatever was authored here.
  kc::Ref<kc::AudioPlayer> menuMusic;
  kc::Ref<kc::AudioPlayer> ingameMusic;
  kc::Ref<kc::AudioPlayer> chooseMusic;

  // From the menu music to the choose music.
  void PlayChooseMusic(float delay);
  // Restarts the in-game music from the beginning and fades to it from the choose music.
  void PlayIngameMusic(float delay);
  // From the in-game music back to the choose music; the in-game player keeps playing.
  void IngameToChoose(float delay);

  // Sets or clears the mute flag of all three players; neither stops nor pauses
  // them, nor touches their volumes.
  void Mute();
  void Unmute();

  // The fades' update messages, with the tween's current value.
  void UpdateVolumeChoose(float volume);
  void UpdateVolumeIngame(float volume);

  // The players are looked up in the start-up step, so a scene that builds them
  // after this component still has them in place before the first frame.
  void Start() override;
  void Update() override;

 private:
  struct Levels {
    float menu = 0, choose = 0, ingame = 0;
    bool muted = false;
    friend bool operator==(const Levels&, const Levels&) = default;
  };

  kc::Ref<kc::AudioPlayer> PlayerNamed(const char* name);
  kc::TweenOptions FadeOptions(float delay, const char* updateMessage);
  void FadeChoose(float delay);
  void FadeIngame(float from, float to, float delay);
  void SetMuteAll(bool muted);
  Levels CurrentLevels() const;
  void TraceLevels();

  int fadeTime = 2;  // seconds, for every fade
  std::optional<Levels> tracedLevels;
  double tracedAt = 0;

  static kc::Ref<scr_musicHandler> instance;
};
