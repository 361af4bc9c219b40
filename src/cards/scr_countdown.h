#pragma once
// Counts the things on a counting card aloud. The card handler clones the counter
// template for each count and hands it the things' positions, the voice player and
// the card's answer. The counter speaks the numbers one by one while one marker
// hops from thing to thing, speaks the answer, then shrinks the marker away and
// removes itself; the handler may stop it earlier.
//
// Bad content does not stop a count: a card with more things than number clips is
// counted only as far as there are clips, and a card with nothing to count (no
// positions, or no number clips) speaks only its answer and shows no marker.
#include <vector>

#include "platform/audio/audio_player.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/field_codec.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace kc {
class SceneObject;
}

class scr_countdown : public kc::Component {
  KC_COMPONENT(scr_countdown)
 public:
  static void Describe(kc::TypeBuilder<scr_countdown>& t);

  // Clip k is spoken when the marker shows at position k: clip 0 says "one".
  std::vector<kc::ClipPtr> countdownClips;
  // The other way of saying "one", for the cards that ask for it.
  kc::ClipPtr specialOne;
  kc::Ref<kc::SceneObject> countMarker;

  // Starts the count at once: the first number is spoken, and the marker starts to
  // pop up at the first location, within this call. The locations' world positions
  // are read as the marker reaches each one, so a location may still move before.
  void Initialize(const std::vector<kc::SceneObject*>& countLocations, kc::AudioPlayer& voiceSource,
                  kc::ClipPtr finalAnswer, bool useSpecialOne);
  // How long the whole count takes, for locking the card; call it right after
  // Initialize. Every number counts at least 0.4 s, the answer only its length.
  float GetTotalTime() const;
  // Ends the count at once and removes the counter. The voice player is left as it
  // is: the card handler stops it itself.
  void Stop();

  void Update() override;

 private:
  void NextStep();
  kc::Routine UpdateMarkerLocation();
  void ShrinkMarkerAndLeave();

  kc::Ref<kc::AudioPlayer> source;
  kc::ClipPtr lastClip;
  kc::Ref<kc::SceneObject> currentMarker;
  std::vector<kc::Ref<kc::SceneObject>> markerLocations;
  int countTo = 0;
  // Hops made so far; also picks the next clip.
  int count = 0;
  bool isCounting = false;
  float clipLength = 0;
  // Summed in the game clock's own double precision, so it reaches a length on the
  // same frame as the clock would: a float sum drifts a frame late on long clips.
  double clipTimer = 0;
};
