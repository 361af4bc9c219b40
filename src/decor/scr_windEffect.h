#pragma once
// Makes wind streaks around its own position while it is active: one on the first
// frame, then one each time a little over `m_timer` seconds have gone by, cloned
// alternately from `windStreak` and `windStreak2` at world z = 18 and destroyed
// 5 s later. How a streak moves and looks belongs to its template.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/ref.h"

namespace kc {
class SceneObject;
}  // namespace kc

class scr_windEffect : public kc::Component {
  KC_COMPONENT(scr_windEffect)
 public:
  static void Describe(kc::TypeBuilder<scr_windEffect>& t);

  kc::Ref<kc::SceneObject> windStreak;
  kc::Ref<kc::SceneObject> windStreak2;

  // Switches streak making on or off. Switching on restarts the interval, so the
  // next streak comes a full interval later; streaks already made live out their
  // time either way.
  void SetActive(bool to);

  void Start() override;
  void Update() override;

 private:
  void MakeStreak();

  float m_timer = 2.0f;
  // Starts at the interval so that the first frame makes a streak.
  float m_timePassed = 2.0f;
  bool m_steakType = true;  // true: the next streak is a windStreak, false: a windStreak2
  // Emptied before the first frame and otherwise unused: each streak's end is
  // scheduled when it is made, so the effect need not track them.
  std::vector<kc::Ref<kc::SceneObject>> windStreaks;
  bool isActive = true;
};
