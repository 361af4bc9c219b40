#pragma once
// Fades an object with everything under it: each sprite view and text label in its
// hierarchy (inactive parts too) shows a share of its own alpha, rising or falling
// in a straight line over the fade's time, on game time as the tweens run. With
// calmer motion a card that would fly in or out fades in or out in place.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/ref.h"

namespace kc {
class SpriteView;
class TextLabel;
}  // namespace kc

class scr_FadeGroup : public kc::Component {
  KC_COMPONENT(scr_FadeGroup)
 public:
  static void Describe(kc::TypeBuilder<scr_FadeGroup>& t);

  // Clear at once, then up to the views' own alpha over `seconds` after `delay`.
  void FadeIn(float seconds, float delay = 0);
  // From what shows now to clear over `seconds` after `delay`; it stays clear.
  void FadeOut(float seconds, float delay = 0);
  // The share of their own alpha the views show now (1 before any fade).
  float Shown() const { return shown_; }

  void Update() override;

 private:
  struct Held {
    kc::Ref<kc::SpriteView> sprite;
    kc::Ref<kc::TextLabel> label;
    float alpha = 1;  // its own, before any fade
  };
  void Begin(float from, float to, float seconds, float delay);
  void Collect(const kc::SceneObject& object);
  void Show(float share);

  std::vector<Held> held_;
  float shown_ = 1;
  float from_ = 1, to_ = 1;
  double beginAt_ = 0;
  float seconds_ = 0;
};
