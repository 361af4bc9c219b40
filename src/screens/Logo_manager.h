#pragma once
// The splash scene's logic: shows the splash for `introLenght` seconds of game
// time, starts the intro music on its own scene object after `musicDelay` (again
// whenever it has ended, until the scene changes) and then asks once for the scene
// named `nextScene`. The intro music plays whatever the music, sound and voice
// switches say: they belong to the main scene.
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/ref.h"

namespace kc {
class AudioPlayer;
}

class Logo_manager : public kc::Component {
  KC_COMPONENT(Logo_manager)
 public:
  static void Describe(kc::TypeBuilder<Logo_manager>& t);

  // Game time since the splash started. Kept in double so a sum of float frame
  // steps reaches a due time on the frame it is due.
  double introTimer = 0;
  // Authored.
  float introLenght = 5;
  float musicDelay = 1;
  std::string nextScene;

  // The audio player on this component's own scene object, found at start-up.
  kc::Ref<kc::AudioPlayer> introMusic;
  bool nextSceneLoaded = false;  // the next scene has been asked for

  void Start() override;
  void Update() override;
};
