#include "screens/Logo_manager.h"

#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

KC_DEFINE_COMPONENT(Logo_manager)

namespace {
// Time sums are of float steps: see kc::kTimeSlack.
bool Reached(double timer, float dueAt) { return timer + kc::kTimeSlack >= dueAt; }
}  // namespace

void Logo_manager::Describe(kc::TypeBuilder<Logo_manager>& t) {
  t.Field("introLenght", &Logo_manager::introLenght);
  t.Field("musicDelay", &Logo_manager::musicDelay);
  t.Field("nextScene", &Logo_manager::nextScene);
}

void Logo_manager::Start() {
  introMusic = GetObject().GetComponent<kc::AudioPlayer>();
  // What the next scene shows is loaded while the logo is up, so its first frame
  // does not wait for it.
  GetEngine().PrepareScene(nextScene);
}

void Logo_manager::Update() {
  kc::Engine& engine = GetEngine();
  introTimer += engine.GetTime().deltaTime;
  // Asked on every frame, so a short intro that has ended starts over until the
  // scene is replaced. A splash without a player simply stays silent.
  kc::AudioPlayer* music = introMusic.Get();
  if (music && Reached(introTimer, musicDelay) && !music->IsPlaying()) music->Play();
  if (Reached(introTimer, introLenght) && !nextSceneLoaded) {
    // A name that finds no scene is logged by the engine and the splash runs on;
    // asking again every frame would only repeat that error.
    engine.LoadScene(nextScene);
    nextSceneLoaded = true;
  }
}
