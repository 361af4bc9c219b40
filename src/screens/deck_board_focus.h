#pragma once
// Keys on the category board: an arrow along a row of tiles moves along it, and
// one past the row's end turns the page (as the page button does, so the turn
// sounds and is traced as a tap on it) and lands on that row's first tile of the
// next page, or its last of the previous one.
#include <vector>

#include "platform/core/ref.h"
#include "platform/input/focus.h"

namespace kc {
class SceneObject;
}

// The tile the focus should land on once the page has turned: on the shown page
// (the active tiles), in the row at height `rowY` (world), the first from the left
// (`fromLeft`) or from the right; the page's last tile when that row is empty.
kc::SceneObject* TileToLandOn(const std::vector<kc::Ref<kc::SceneObject>>& tiles, float rowY, bool fromLeft);

// Whether `focused`, one of `tiles`, is the last tile that way in its row.
bool AtRowEnd(const std::vector<kc::Ref<kc::SceneObject>>& tiles, const kc::SceneObject& focused, bool right);
