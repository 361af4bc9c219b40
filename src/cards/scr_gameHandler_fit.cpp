// The card's size against the corner buttons: scr_gameHandler's CardFit.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cards/scr_gameHandler.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "screens/scr_screenGame.h"
#include "settings/scr_SettingsButton.h"
#include "ui/scr_button.h"

namespace {
constexpr float kSmallestCardScale = 0.5f;
constexpr float kScaleStep = 0.01f;
constexpr float kClearance = 0.1f;  // between the card and a button, in world units

// Edges that merely touch don't count as overlapping, because each comparison is strict.
struct Box {
  kc::Vec2 low, high;
  bool Overlaps(const Box& o) const {
    return low.x < o.high.x && o.low.x < high.x && low.y < o.high.y && o.low.y < high.y;
  }
};

// A button's tap box at its resting size, wherever its grow-in has got to.
void AddButtonBox(const kc::SceneObject* object, std::vector<Box>& boxes) {
  // A missing or hidden button, or one with no hit area, adds no box and so puts no limit on the
  // card.
  if (!object || !object->ActiveInHierarchy()) return;
  const auto* area = object->GetComponent<kc::BoxHitArea>();
  if (!area) return;
  const auto* button = object->GetComponent<scr_button>();
  const kc::Vec3 rest = button ? button->defaultScale : object->LocalScale();
  const kc::Vec3 parent = object->Parent() ? object->Parent()->WorldScale() : kc::Vec3::One();
  const float sx = std::fabs(rest.x * parent.x), sy = std::fabs(rest.y * parent.y);
  const kc::Vec3 at = object->Position();
  // The centre keeps the sign of the scale, so a mirrored button's offset flips with it, while the
  // half size uses absolute values to keep low below high. The clearance is added here only; the
  // card's face is tested without it.
  const kc::Vec2 centre{at.x + area->Center().x * rest.x * parent.x, at.y + area->Center().y * rest.y * parent.y};
  const kc::Vec2 half{area->Size().x * sx / 2 + kClearance, area->Size().y * sy / 2 + kClearance};
  boxes.push_back({{centre.x - half.x, centre.y - half.y}, {centre.x + half.x, centre.y + half.y}});
}

kc::SceneObject* ObjectOf(const scr_button* button) { return button ? &button->GetObject() : nullptr; }
}  // namespace

// Tries scales from 1 downwards in steps of 0.01 and returns the first whose face overlaps no
// button box. The face is built from the hit area's unscaled size, not the card's present scale,
// so repeated calls don't compound.
float scr_gameHandler::CardFit(const kc::SceneObject& card) const {
  const auto* area = card.GetComponent<kc::BoxHitArea>();
  if (!area) return 1;
  std::vector<Box> corners;
  AddButtonBox(ObjectOf(btnShuffle.Get()), corners);
  if (const scr_SettingsButton* settings = settingsButton.Get()) AddButtonBox(&settings->GetObject(), corners);
  if (const scr_screenGame* screen = gameScreen.Get()) AddButtonBox(ObjectOf(screen->currentHomeButton.Get()), corners);

  // Across, the card is where it comes to rest: x 0.
  const kc::Vec3 foot{0, card.Position().y, 0};
  for (float scale = 1; scale > kSmallestCardScale; scale -= kScaleStep) {
    // The centre's offset shrinks along with the size. With a centre 2 above the foot and a height
    // of 4, scale 1 spans 0 to 4 and scale 0.5 spans 0 to 2, so the lower edge stays put.
    const kc::Vec2 centre{foot.x + area->Center().x * scale, foot.y + area->Center().y * scale};
    const kc::Vec2 half{area->Size().x * scale / 2, area->Size().y * scale / 2};
    const Box face{{centre.x - half.x, centre.y - half.y}, {centre.x + half.x, centre.y + half.y}};
    if (std::none_of(corners.begin(), corners.end(), [&](const Box& b) { return b.Overlaps(face); })) return scale;
  }
  // No scale tried was clear, so the card stops at the floor even if a button still reaches it.
  return kSmallestCardScale;
}

void scr_gameHandler::FitCard(kc::SceneObject& card) const {
  const float scale = CardFit(card);
  card.SetLocalScale({scale, scale, 1});
  // The press animation scales from the resting size.
  if (auto* button = card.GetComponent<scr_button>()) button->defaultScale = {scale, scale, 1};
}

// Refits the leaving card too, since a page turn may be under way; an empty reference is skipped.
void scr_gameHandler::OnScreenChanged() {
  for (const kc::Ref<kc::SceneObject>& card : {currentCard, previousCard})
    if (kc::SceneObject* object = card.Get()) FitCard(*object);
}
