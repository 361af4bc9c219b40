/*
 * Connects the page's file picker to a callback: the constructor registers this object's address,
 * and Deliver casts it back to pass on the path.
 */
#include "platform/backend/web/web_photo_picker.h"

extern "C" {
void kc_web_photo_picker_watch(void (*callback)(void*, const char*), void* userData);
void kc_web_photo_picker_open();
void kc_web_photo_picker_unwatch();
}

namespace kc::web {

WebPhotoPicker::WebPhotoPicker(Picked picked) : picked_(std::move(picked)) {
  kc_web_photo_picker_watch(&WebPhotoPicker::Deliver, this);
}

// Ends the watch, since the page was given this object's address.
WebPhotoPicker::~WebPhotoPicker() { kc_web_photo_picker_unwatch(); }

void WebPhotoPicker::Open() { kc_web_photo_picker_open(); }

void WebPhotoPicker::Deliver(void* self, const char* path) { static_cast<WebPhotoPicker*>(self)->picked_(path); }

}  // namespace kc::web
