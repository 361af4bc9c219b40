/*
 * Take records each child's offset and scale, and Pin grows those records, not the current values,
 * so repeated pins do not compound. Take comes before the first Pin because it reads the live
 * scale, which Pin overwrites.
 */
#include "corner/corner_anchors.h"

#include "platform/core/scene_object.h"
#include "ui/scr_ScreenAnchor.h"
#include "ui/scr_button.h"

namespace kc::corner {

void AnchoredChildren::Take(SceneObject& root) {
  entries_.clear();
  for (SceneObject* child : root.Children())
    if (const auto* anchor = child->GetComponent<scr_ScreenAnchor>())
      entries_.push_back({Ref<SceneObject>(child), anchor->anchor, anchor->offset, child->LocalScale(),
                          anchor->smallestTapMillimetres});
}

void AnchoredChildren::Pin(float scale) const {
  for (const Entry& entry : entries_) {
    SceneObject* object = entry.object.Get();
    if (!object) continue;
    // Only x and y grow: at 1.5, {2, 2, 1} becomes {3, 3, 1}.
    const Vec3 grown{entry.scale.x * scale, entry.scale.y * scale, entry.scale.z};
    object->SetLocalScale(grown);
    if (auto* button = object->GetComponent<scr_button>()) button->SetDefaultScale({grown.x, grown.y});
    scr_ScreenAnchor::Pin(*object, entry.anchor, {entry.offset.x * scale, entry.offset.y * scale},
                      entry.smallestTapMillimetres);
  }
}

}  // namespace kc::corner
