/*
 * Fades the sprites and labels under an object by multiplying each one's recorded alpha by a
 * common share. FadeIn and FadeOut both go through Begin, which collects the views, stores the
 * fade's ends and start time, and runs Update at once. Update turns game time into a share and
 * calls Show when that share differs from shown_.
 */
#include "ui/scr_FadeGroup.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"

KC_DEFINE_COMPONENT(scr_FadeGroup)

void scr_FadeGroup::Describe(kc::TypeBuilder<scr_FadeGroup>& /*t*/) {}

void scr_FadeGroup::FadeIn(float seconds, float delay) { Begin(0, 1, seconds, delay); }

// Starts from shown_, so interrupting a fade-in at 0.4 goes down from 0.4 without a flash to full.
void scr_FadeGroup::FadeOut(float seconds, float delay) { Begin(shown_, 0, seconds, delay); }

void scr_FadeGroup::Begin(float from, float to, float seconds, float delay) {
  Collect(GetObject());
  from_ = from;
  to_ = to;
  seconds_ = seconds;
  beginAt_ = GetEngine().GetTime().time + delay;
  Update();
}

void scr_FadeGroup::Update() {
  const double elapsed = GetEngine().GetTime().time - beginAt_;
  // During the delay elapsed is negative and clamps to 0, which holds the starting share. Zero
  // seconds skips the division and jumps to the end once the delay has passed.
  const double progress = seconds_ > 0 ? std::clamp(elapsed / seconds_, 0.0, 1.0) : (elapsed >= 0 ? 1.0 : 0.0);
  const float share = from_ + (to_ - from_) * static_cast<float>(progress);
  if (share != shown_) Show(share);
}

// Each fade takes in the views added since the last (a count's markers join a
// card after it has come in); those already held keep the alpha they had then.
void scr_FadeGroup::Collect(const kc::SceneObject& object) {
  const auto held = [this](const kc::Component* view) {
    return std::any_of(held_.begin(), held_.end(), [view](const Held& h) {
      return h.sprite.Get() == view || h.label.Get() == view;
    });
  };
  for (const auto& component : object.Components()) {
    // Recording a held view again in mid-fade would take its dimmed alpha for its own, and it
    // would never return to full.
    if (held(component.get())) continue;
    if (auto* sprite = dynamic_cast<kc::SpriteView*>(component.get())) {
      held_.push_back({kc::Ref<kc::SpriteView>(sprite), {}, sprite->color.a});
    } else if (auto* label = dynamic_cast<kc::TextLabel*>(component.get())) {
      held_.push_back({{}, kc::Ref<kc::TextLabel>(label), label->color.a});
    }
  }
  for (const kc::SceneObject* child : object.Children()) Collect(*child);
}

void scr_FadeGroup::Show(float share) {
  shown_ = share;
  for (const Held& held : held_) {
    if (kc::SpriteView* sprite = held.sprite.Get()) sprite->color.a = held.alpha * share;
    if (kc::TextLabel* label = held.label.Get()) label->color.a = held.alpha * share;
  }
}
