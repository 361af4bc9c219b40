/*
 * Answers questions about rows from the tiles' current world positions and keeps no state, so a
 * result holds only for the page and layout of the moment.
 */
#include "screens/deck_board_focus.h"

#include <cmath>

#include "platform/core/scene_object.h"

namespace {

// Tiles of one row are laid out at one height; a hair allows for float sums.
bool SameRow(float a, float b) { return std::fabs(a - b) < 1e-3f; }

}  // namespace

kc::SceneObject* TileToLandOn(const std::vector<kc::Ref<kc::SceneObject>>& tiles, float rowY, bool fromLeft) {
  kc::SceneObject* best = nullptr;
  kc::SceneObject* last = nullptr;
  for (const kc::Ref<kc::SceneObject>& ref : tiles) {
    kc::SceneObject* tile = ref.Get();
    if (!tile || !tile->ActiveSelf()) continue;
    // Noted before the row test, so a page lacking this row still yields a tile; null is returned
    // only when no tile is active.
    last = tile;
    if (!SameRow(tile->Position().y, rowY)) continue;
    const float x = tile->Position().x;
    if (!best || (fromLeft ? x < best->Position().x : x > best->Position().x)) best = tile;
  }
  return best ? best : last;
}

bool AtRowEnd(const std::vector<kc::Ref<kc::SceneObject>>& tiles, const kc::SceneObject& focused, bool right) {
  bool isTile = false;
  for (const kc::Ref<kc::SceneObject>& ref : tiles) {
    const kc::SceneObject* tile = ref.Get();
    // Must come before the skip below, which passes over the focused tile. An object outside the
    // list gives false even with nothing beside it.
    if (tile == &focused) isTile = true;
    if (!tile || tile == &focused || !tile->ActiveSelf()) continue;
    if (!SameRow(tile->Position().y, focused.Position().y)) continue;
    const float dx = tile->Position().x - focused.Position().x;
    if (right ? dx > 0 : dx < 0) return false;
  }
  return isTile;
}
