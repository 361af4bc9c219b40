#pragma once
// The corner's text fields stay in sight above an on-screen keyboard that covers the
// bottom of the screen (Screen::keyboardHeight): the part holding the field moves up
// until the field's lower edge is a few millimetres clear of the keyboard.
#include "platform/render/screen.h"

namespace kc::corner {

// How far up, in world units, to move a part whose lowest edge is `bottom` (world
// units from the view's centre, `worldPerPixel` to a pixel); 0 while no keyboard
// covers the screen or the edge is clear of it already.
float KeyboardLift(const Screen& screen, float worldPerPixel, float bottom);

}  // namespace kc::corner
