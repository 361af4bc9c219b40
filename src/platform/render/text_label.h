#pragma once
// Draws a string in the world: centred lines ("\n" breaks a line), `size` world
// units per line at scale 1. With a `box` (world units at scale 1, centred on the
// object) the text wraps at spaces and shrinks as far as `minSize` to stay inside
// it; a box of 0 x 0 leaves the text as it is.
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/render/sprite.h"
#include "platform/text/text_layout.h"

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
  Vec2 box{0, 0};      // width, height; a height of 0 leaves the height free
  float minSize = 0;   // the smallest readable size; 0: the text wraps but never shrinks

  const std::string& Text() const { return text; }
  // Every change shows in the trace.
  void SetText(const std::string& value);

  // The lines as they are drawn, in world units at scale 1; null when the font cannot
  // be used. Laid out again only when the text, font, size or box has changed.
  const text::TextBlock* Layout() const;

 private:
  struct LaidOut {
    std::string text;
    const text::FontFace* face = nullptr;
    text::TextBox box;
    text::TextBlock block;
  };
  mutable LaidOut laidOut_;
};

}  // namespace kc
