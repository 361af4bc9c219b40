#pragma once
// The browser's file picker for photos: the page's <input type="file"
// accept="image/*"> (web/index.html; the JavaScript half is web_photo_picker.js).
// On a phone the browser offers the camera beside the gallery. The picked file is
// copied into the wasm file system under /tmp/picked/ and handed to `picked` with
// that path, as a file dropped on a desktop window would be. Only the newest two
// picks are kept there: the card being made holds on to the last one until it is
// saved into its deck.
#include <functional>
#include <string>

#include "platform/input/photo_picker.h"

namespace kc::web {

class WebPhotoPicker final : public PhotoPicker {
 public:
  using Picked = std::function<void(const std::string& path)>;
  explicit WebPhotoPicker(Picked picked);
  ~WebPhotoPicker() override;
  WebPhotoPicker(const WebPhotoPicker&) = delete;
  WebPhotoPicker& operator=(const WebPhotoPicker&) = delete;

  void Open() override;

 private:
  static void Deliver(void* self, const char* path);
  Picked picked_;
};

}  // namespace kc::web
