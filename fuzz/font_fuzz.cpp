// Fonts from outside: the bytes are read as a font, a short text is laid out in a
// box (wrapping, shrinking and breaking words), and every glyph it uses is
// rasterised at a small and a large size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/font_face.h"
#include "platform/text/text_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto font = kc::text::FontFace::FromBytes(std::vector<std::uint8_t>(data, data + size), error);
  if (!font) return 0;
  const kc::text::TextBlock block =
      kc::text::LayOut(*font, "Who likes to swing in trees? A/a \xC3\xA9", {0.55f, 2.0f, 1.1f, 0.3f});
  for (const kc::text::TextLine& line : block.lines)
    for (const kc::text::PlacedGlyph& glyph : line.glyphs)
      for (int pixels : {9, 96}) font->Rasterise(glyph.index, pixels);
  return 0;
}
