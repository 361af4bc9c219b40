#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"

namespace kc {

KC_DEFINE_COMPONENT(SpriteView)
KC_DEFINE_COMPONENT(TextLabel)

void SpriteView::Describe(TypeBuilder<SpriteView>& t) {
  t.Field("sprite", &SpriteView::sprite);
  t.Field("color", &SpriteView::color);
  t.Field("sortingOrder", &SpriteView::sortingOrder);
}

void TextLabel::Describe(TypeBuilder<TextLabel>& t) {
  t.Field("text", &TextLabel::text);
  t.Field("font", &TextLabel::font);
  t.Field("size", &TextLabel::size);
  t.Field("color", &TextLabel::color);
  t.Field("sortingOrder", &TextLabel::sortingOrder);
}

void TextLabel::SetText(const std::string& value) {
  if (value == text) return;
  text = value;
  Trace& trace = GetEngine().GetTrace();
  if (trace.Enabled()) trace.Emit("text", {{"object", GetObject().Name()}, {"text", text}});
}

}  // namespace kc
