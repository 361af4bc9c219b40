/*
 * Describes the fields of the two drawn components and lays out label text on demand. Layout()
 * keeps its last result beside the inputs it came from, so a direct write to a field needs no
 * invalidation: the next call sees the difference.
 */
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"

namespace kc {

KC_DEFINE_COMPONENT(SpriteView)
KC_DEFINE_COMPONENT(TextLabel)

void SpriteView::Describe(TypeBuilder<SpriteView>& t) {
  t.Drawn();
  t.Field("sprite", &SpriteView::sprite);
  t.Field("color", &SpriteView::color);
  t.Field("sortingOrder", &SpriteView::sortingOrder);
}

void TextLabel::Describe(TypeBuilder<TextLabel>& t) {
  t.Drawn();
  t.Field("text", &TextLabel::text);
  t.Field("font", &TextLabel::font);
  t.Field("size", &TextLabel::size);
  t.Field("color", &TextLabel::color);
  t.Field("sortingOrder", &TextLabel::sortingOrder);
  t.Field("box", &TextLabel::box);
  t.Field("minSize", &TextLabel::minSize);
}

const text::TextBlock* TextLabel::Layout() const {
  if (!font) return nullptr;
  const text::FontFace* face = GetEngine().GetAssets().FontFaceOf(*font);
  if (!face) return nullptr;
  const text::TextBox wanted{size, box.x, box.y, minSize};
  LaidOut& cache = laidOut_;
  // Every input of LayOut() has to be compared here, or a change to it would keep showing old
  // lines. Colour and sorting order do not affect the layout.
  if (cache.face != face || cache.text != text || cache.box.size != wanted.size || cache.box.width != wanted.width ||
      cache.box.height != wanted.height || cache.box.minSize != wanted.minSize) {
    cache = {text, face, wanted, text::LayOut(*face, text, wanted)};
  }
  return &cache.block;
}

void TextLabel::SetText(const std::string& value) {
  // Setting the same text again leaves no trace event.
  if (value == text) return;
  text = value;
  Trace& trace = GetEngine().GetTrace();
  if (trace.Enabled()) trace.Emit("text", {{"object", GetObject().Name()}, {"text", text}});
}

}  // namespace kc
