#pragma once
// A picture as the game sees it: a PNG under the asset folder, its size in pixels,
// how many pixels make one world unit, where its pivot lies (0..1 of its size,
// from the lower left) and how wide its border is. Pixels are decoded by the
// renderer that draws it.
#include <memory>
#include <string>

#include "platform/core/math.h"

namespace kc {

struct Sprite {
  std::string path;  // relative to the asset folder
  int width = 0;
  int height = 0;
  float pixelsPerUnit = 100.0f;
  Vec2 pivot{0.5f, 0.5f};
  // Pixels at each edge that keep their proportions when the picture is stretched
  // unevenly, so a rounded button's ends stay round: only the middle stretches
  // (a nine-slice). 0 stretches the whole picture; less than half either side.
  int border = 0;

  Vec2 SizeInUnits() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
};

struct Font {
  std::string path;  // relative to the asset folder
};

using SpritePtr = std::shared_ptr<const Sprite>;
using FontPtr = std::shared_ptr<const Font>;

}  // namespace kc
