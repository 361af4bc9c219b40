#pragma once
// The nine places on the screen that layouts hang their buttons and panels from.
// The values are stored in content and must not be renumbered.
#include <cstdint>

enum class AnchorPoint : std::int32_t {
  UpperLeft = 0,
  UpperRight = 1,
  UpperCenter = 2,
  MiddleLeft = 3,
  MiddleRight = 4,
  MiddleCenter = 5,
  DownLeft = 6,
  DownRight = 7,
  DownCenter = 8,
};
