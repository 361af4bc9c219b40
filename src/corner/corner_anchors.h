#pragma once
// The corner's screen-anchored parts, pinned where the corner opens: its camera may
// stand in the menu or the game area, while anchors written in content belong to
// one of them.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "ui/anchor_point.h"

namespace kc {
class SceneObject;
}  // namespace kc

namespace kc::corner {

// The direct children of a root that carry a scr_ScreenAnchor, as they were authored,
// so that they can be pinned again, larger, whenever the screen changes.
class AnchoredChildren {
 public:
  void Take(SceneObject& root);
  // Pins each at its anchor, with its offset and scale (and its button's resting
  // scale) grown by `scale`.
  void Pin(float scale) const;

 private:
  struct Entry {
    Ref<SceneObject> object;
    AnchorPoint anchor;
    Vec2 offset;
    Vec3 scale;
    float smallestTapMillimetres;
  };
  std::vector<Entry> entries_;
};

}  // namespace kc::corner
