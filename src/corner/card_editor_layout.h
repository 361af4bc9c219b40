#pragma once
// Where the card editor's parts go on a screen of any shape: upright, one column
// (the picture on top, then its path, the name, the question's text, the two
// recorders and the message; on a screen too short for that, the name and the
// question share a row); sideways, the picture, its path and the name on the left
// and the question's text, the recorders and the message on the right. The
// Cancel and Save buttons and the heading share the top row either way.
#include "platform/core/math.h"

namespace kc::corner {

// The room to lay out in, in world units from the centre of the view (the safe area).
struct LayoutRoom {
  float left = 0, bottom = 0, right = 0, top = 0;
  float fingertip = 0;  // the smallest tap target, which rows grow to hold
};

// The parts' sizes in world units, which the template's parts are made to.
inline constexpr float kRowWidth = 5.6f;
inline constexpr float kBarHeight = 1.0f;       // the top row
inline constexpr float kTopButtonWidth = 1.8f;  // Cancel and Save
inline constexpr float kFieldHeight = 0.8f;
inline constexpr float kButtonHeight = 0.8f;  // a recorder's buttons
inline constexpr float kRecorderHeight = 1.6f;
inline constexpr float kMessageHeight = 0.5f;
inline constexpr float kSmallestPicture = 1.0f;
inline constexpr float kLargestPicture = 5.5f;

struct CardEditorLayout {
  bool sideways = false;
  Vec2 heading, cancel, save;
  Vec2 picture;  // the centre of the square picture
  float pictureSide = 0;
  Vec2 pathField, nameField, questionField, question, answer, message;
  float fieldWidth = kRowWidth;  // of the name and the question fields
};

CardEditorLayout LayOutCardEditor(const LayoutRoom& room);

}  // namespace kc::corner
