#pragma once
// The screens of the main scene. A plain enumeration on purpose: a screen's `id`
// is an authored int and screens compare it with these values directly.
#include <cstdint>

enum MenuScreenID : std::int32_t {
  SCREEN_START = 0,
  SCREEN_CATEGORY = 1,
  SCREEN_GAME = 2,
  SCREEN_COUNT = 3,  // how many screens there are; no screen carries this id
};
