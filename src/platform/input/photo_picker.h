#pragma once
// A chooser for a photo, where the platform has one of its own: the browser's file
// picker, which on a phone also offers the camera. The engine holds at most one
// (Engine::SetPhotoPicker; none where there is no such chooser: the desktop takes a
// photo dropped on the window, headless runs a scripted drop). The photo chosen
// arrives like a dropped file, a frame or more later; nothing arrives when the
// user cancels.
namespace kc {

class PhotoPicker {
 public:
  virtual ~PhotoPicker() = default;
  // Shows the chooser. Call it while handling a tap: browsers open a chooser only
  // shortly after a gesture of the user's.
  virtual void Open() = 0;
};

}  // namespace kc
