#pragma once
// Draws a string in the world: centred lines ("\n" breaks a line), `size` world
// units per line at scale 1.
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/render/sprite.h"

namespace kc {

class TextLabel : public Component {
  KC_COMPONENT(TextLabel)
 public:
  static void Describe(TypeBuilder<TextLabel>& t);

  std::string text;
  FontPtr font;
  float size = 0.5f;
  Color color{0.1f, 0.1f, 0.15f, 1.0f};
  int sortingOrder = 0;

  const std::string& Text() const { return text; }
  // Every change shows in the trace.
  void SetText(const std::string& value);
};

}  // namespace kc
