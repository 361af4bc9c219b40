#include "corner/card_editor_layout.h"

#include <algorithm>

namespace kc::corner {
namespace {

constexpr float kMargin = 0.15f;  // from the room's edges
constexpr float kSmallestGap = 0.08f;
constexpr float kLargestGap = 0.5f;  // more room than that centres the parts instead
constexpr float kColumnGap = 0.8f;   // between the two columns, sideways
constexpr float kFieldGap = 0.2f;    // between two fields that share a row

// Stacks parts of the given heights downwards between `top` and `bottom`, spreading
// what room is left between and around them up to the largest gap, and centring the
// stack in the rest, so that parts that belong together stay together.
template <std::size_t N>
void Stack(float top, float bottom, const float (&heights)[N], float (&centres)[N]) {
  float used = 0;
  for (float h : heights) used += h;
  const float gap = std::clamp((top - bottom - used) / static_cast<float>(N + 1), kSmallestGap, kLargestGap);
  const float spare = std::max(0.0f, top - bottom - used - gap * static_cast<float>(N + 1));
  float y = top - spare / 2 - gap;
  for (std::size_t i = 0; i < N; ++i) {
    centres[i] = y - heights[i] / 2;
    y -= heights[i] + gap;
  }
}

}  // namespace

CardEditorLayout LayOutCardEditor(const LayoutRoom& room) {
  CardEditorLayout layout;
  const float width = room.right - room.left;
  const float height = room.top - room.bottom;
  const float middle = (room.left + room.right) / 2;
  layout.sideways = width > height;

  // Buttons grow to a fingertip about their centre: on a small, dense screen the
  // rows grow with them, so that no two overlap and none leaves the screen.
  const float bar = std::max(kBarHeight, room.fingertip);
  const float field = std::max(kFieldHeight, room.fingertip);
  const float recorder = kRecorderHeight + std::max(0.0f, room.fingertip - kButtonHeight);
  const float barY = room.top - kMargin - bar / 2;
  layout.cancel = {room.left + kMargin + kTopButtonWidth / 2, barY};
  layout.save = {room.right - kMargin - kTopButtonWidth / 2, barY};
  layout.heading = {middle, barY};

  const float top = room.top - kMargin - bar;
  const float bottom = room.bottom + kMargin;
  const float below = top - bottom;

  if (!layout.sideways) {
    // Where a picture of the smallest size would not fit, the name and the question
    // share a row, half as wide each.
    const float fixed = 3 * field + 2 * recorder + kMessageHeight + 8 * kSmallestGap;
    layout.fieldWidth = below - fixed >= kSmallestPicture ? kRowWidth : (kRowWidth - kFieldGap) / 2;
    const bool paired = layout.fieldWidth < kRowWidth;
    const float rowsFixed = fixed - (paired ? field + kSmallestGap : 0);
    layout.pictureSide =
        std::clamp(below - rowsFixed, kSmallestPicture, std::min(kLargestPicture, width - 2 * kMargin));
    if (paired) {
      const float heights[] = {layout.pictureSide, field, field, recorder, recorder, kMessageHeight};
      float ys[6];
      Stack(top, bottom, heights, ys);
      const float apart = (layout.fieldWidth + kFieldGap) / 2;
      layout.picture = {middle, ys[0]};
      layout.pathField = {middle, ys[1]};
      layout.nameField = {middle - apart, ys[2]};
      layout.questionField = {middle + apart, ys[2]};
      layout.question = {middle, ys[3]};
      layout.answer = {middle, ys[4]};
      layout.message = {middle, ys[5]};
      return layout;
    }
    const float heights[] = {layout.pictureSide, field, field, field, recorder, recorder, kMessageHeight};
    float ys[7];
    Stack(top, bottom, heights, ys);
    layout.picture = {middle, ys[0]};
    layout.pathField = {middle, ys[1]};
    layout.nameField = {middle, ys[2]};
    layout.questionField = {middle, ys[3]};
    layout.question = {middle, ys[4]};
    layout.answer = {middle, ys[5]};
    layout.message = {middle, ys[6]};
    return layout;
  }

  // The name goes with the picture on the left, the question's text with its
  // recorder on the right.
  const float leftRoom = (width - 2 * kMargin - kColumnGap) / 2;
  layout.pictureSide =
      std::clamp(std::min(below - 2 * field - 4 * kSmallestGap, leftRoom), kSmallestPicture, kLargestPicture);
  const float leftWidth = std::max(layout.pictureSide, kRowWidth);
  const float total = leftWidth + kColumnGap + kRowWidth;
  const float leftX = middle - total / 2 + leftWidth / 2;
  const float rightX = middle + total / 2 - kRowWidth / 2;

  const float leftHeights[] = {layout.pictureSide, field, field};
  float leftYs[3];
  Stack(top, bottom, leftHeights, leftYs);
  layout.picture = {leftX, leftYs[0]};
  layout.pathField = {leftX, leftYs[1]};
  layout.nameField = {leftX, leftYs[2]};

  const float rightHeights[] = {field, recorder, recorder, kMessageHeight};
  float rightYs[4];
  Stack(top, bottom, rightHeights, rightYs);
  layout.questionField = {rightX, rightYs[0]};
  layout.question = {rightX, rightYs[1]};
  layout.answer = {rightX, rightYs[2]};
  layout.message = {rightX, rightYs[3]};
  return layout;
}

}  // namespace kc::corner
