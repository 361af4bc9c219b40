#pragma once
// Draws a sprite at its object's position and scale, tinted by a colour.
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/render/sprite.h"

namespace kc {

class SpriteView : public Component {
  KC_COMPONENT(SpriteView)
 public:
  static void Describe(TypeBuilder<SpriteView>& t);

  SpritePtr sprite;
  Color color;
  int sortingOrder = 0;  // breaks ties between views at the same depth

  void SetSprite(SpritePtr s) { sprite = std::move(s); }
  void SetColor(const Color& c) { color = c; }
};

}  // namespace kc
