#include "cards/scr_countdown.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/tween/tweens.h"

KC_DEFINE_COMPONENT(scr_countdown)

namespace {
const char* const kHopRoutine = "UpdateMarkerLocation";

// Every number holds the count at least this long, so the hop that goes with it
// (a 0.2 s shrink before the move) is over before the next number picks a position.
constexpr float kShortestClip = 0.4f;
constexpr float kMarkerTweenTime = 0.2f;
// A little longer than the final shrink, so the marker reaches zero size before it goes.
constexpr float kMarkerLinger = 0.21f;

float LengthOf(const kc::ClipPtr& clip) { return clip ? clip->Length() : 0.0f; }
float HeldLengthOf(const kc::ClipPtr& clip) { return std::max(LengthOf(clip), kShortestClip); }
}  // namespace

void scr_countdown::Describe(kc::TypeBuilder<scr_countdown>& t) {
  t.Field("countdownClips", &scr_countdown::countdownClips);
  t.Field("specialOne", &scr_countdown::specialOne);
  t.Field("countMarker", &scr_countdown::countMarker);
}

void scr_countdown::Initialize(const std::vector<kc::SceneObject*>& countLocations, kc::AudioPlayer& voiceSource,
                               kc::ClipPtr finalAnswer, bool useSpecialOne) {
  source = kc::Ref<kc::AudioPlayer>(&voiceSource);
  lastClip = std::move(finalAnswer);
  markerLocations.assign(countLocations.begin(), countLocations.end());
  isCounting = true;
  // Only this clone's copy changes: the template keeps its own "one".
  if (useSpecialOne && !countdownClips.empty()) countdownClips[0] = specialOne;
  countTo = static_cast<int>(std::min(markerLocations.size(), countdownClips.size()));

  kc::SceneObject* firstLocation = countTo > 0 ? markerLocations[0].Get() : nullptr;
  if (firstLocation && countMarker) {
    kc::SceneObject& marker = GetEngine().GetScene().Instantiate(*countMarker.Get(), firstLocation->Position());
    marker.SetLocalScale(kc::Vec3::Zero());
    currentMarker = kc::Ref<kc::SceneObject>(&marker);
  }
  NextStep();
}

float scr_countdown::GetTotalTime() const {
  float total = LengthOf(lastClip);
  for (int k = 0; k < countTo; ++k) total += HeldLengthOf(countdownClips[k]);
  return total;
}

void scr_countdown::Stop() {
  StopRoutine(kHopRoutine);
  ShrinkMarkerAndLeave();
}

void scr_countdown::Update() {
  if (!isCounting) return;
  clipTimer += GetEngine().GetTime().deltaTime;
  if (clipTimer + kc::kTimeSlack >= clipLength) NextStep();
}

void scr_countdown::NextStep() {
  if (count > countTo) {
    ShrinkMarkerAndLeave();
    return;
  }
  kc::ClipPtr clip;
  if (count == countTo) {
    clip = lastClip;
    ++count;  // now past the last number: the next step ends the count
  } else {
    clip = countdownClips[count];
  }
  if (kc::AudioPlayer* player = source.Get()) {
    player->SetClip(clip);
    player->Play();
  }
  clipTimer = 0;
  clipLength = HeldLengthOf(clip);
  if (count < countTo) StartRoutine(kHopRoutine, UpdateMarkerLocation());
}

kc::Routine scr_countdown::UpdateMarkerLocation() {
  kc::Tweens& tweens = GetEngine().GetTweens();
  if (count >= 1) {
    // The marker is showing at the previous position: it leaves that one first.
    if (kc::SceneObject* marker = currentMarker.Get())
      tweens.ScaleTo(*marker, kc::Vec3::Zero(), {.time = kMarkerTweenTime});
    co_await kc::WaitSeconds{kMarkerTweenTime};
  }
  // Looked up again after the wait: either may have gone meanwhile. A location
  // that has gone leaves the marker where it was.
  if (kc::SceneObject* marker = currentMarker.Get()) {
    if (kc::SceneObject* location = markerLocations[count].Get()) marker->SetPosition(location->Position());
    tweens.ScaleTo(*marker, kc::Vec3::One(), {.time = kMarkerTweenTime, .ease = kc::Ease::OutBack});
  }
  ++count;
}

void scr_countdown::ShrinkMarkerAndLeave() {
  isCounting = false;
  kc::Engine& engine = GetEngine();
  if (kc::SceneObject* marker = currentMarker.Get()) {
    engine.GetTweens().ScaleTo(*marker, kc::Vec3::Zero(), {.time = kMarkerTweenTime});
    engine.GetScene().Destroy(*marker, kMarkerLinger);
  }
  engine.GetScene().Destroy(GetObject());
}
