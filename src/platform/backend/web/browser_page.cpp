/*
 * Passes the game's questions about the web page to C-linkage functions and turns their integer
 * answers into the engine's types. The three classes work the other way: each stores a callable,
 * then registers a static function with its own address as user data, through which a call from
 * the page gets back to the object.
 */
#include "platform/backend/web/browser_page.h"

#include <emscripten/html5.h>

extern "C" {
void kc_web_safe_area(int canvasWidth, int canvasHeight, int* topRightBottomLeft);
void kc_web_first_frame_drawn();
void kc_web_unlock_audio_on_gesture();
int kc_web_audio_running();
int kc_web_prefers_reduced_motion();
void kc_web_watch_visibility(void (*callback)(void*, int), void* userData);
void kc_web_every_idle(int (*callback)(void*, double), void* userData);
void kc_web_expose_object_finder(int (*callback)(void*, const char*, float*), void* userData);
}

namespace kc::web {

PixelRect SafeArea(int drawableWidth, int drawableHeight) {
  int inset[4] = {0, 0, 0, 0};  // top, right, bottom, left
  kc_web_safe_area(drawableWidth, drawableHeight, inset);
  const int width = drawableWidth - inset[1] - inset[3];
  const int height = drawableHeight - inset[0] - inset[2];
  // Insets that leave no room are ignored and the whole drawable is used.
  if (width <= 0 || height <= 0) return {0, 0, drawableWidth, drawableHeight};
  // The origin is the left and bottom insets, so y counts upwards: 1000 by 600 with insets 20, 0,
  // 30, 40 gives {40, 30, 960, 550}.
  return {inset[3], inset[2], width, height};
}

float PixelsPerInch() {
  constexpr float kCssPixelsPerInch = 160;
  return kCssPixelsPerInch * static_cast<float>(emscripten_get_device_pixel_ratio());
}

void FirstFrameDrawn() { kc_web_first_frame_drawn(); }

void UnlockAudioOnFirstGesture() { kc_web_unlock_audio_on_gesture(); }

bool PrefersReducedMotion() { return kc_web_prefers_reduced_motion() != 0; }

bool AudioRunning() { return kc_web_audio_running() != 0; }

ObjectFinder::ObjectFinder(Find find) : find_(std::move(find)) {
  // The raw address is handed over, so the object must neither move nor die while calls can still
  // come.
  kc_web_expose_object_finder(&ObjectFinder::Answer, this);
}

int ObjectFinder::Answer(void* self, const char* name, float* xy) {
  const std::optional<Vec2> point = static_cast<ObjectFinder*>(self)->find_(name);
  // With nothing found, xy is left unwritten.
  if (!point) return 0;
  xy[0] = point->x;
  xy[1] = point->y;
  return 1;
}

IdleWork::IdleWork(Work work) : work_(std::move(work)) { kc_web_every_idle(&IdleWork::Run, this); }

int IdleWork::Run(void* self, double milliseconds) { return static_cast<IdleWork*>(self)->work_(milliseconds) ? 1 : 0; }

PageVisibility::PageVisibility(Listener listener) : listener_(std::move(listener)) {
  kc_web_watch_visibility(&PageVisibility::Changed, this);
}

void PageVisibility::Changed(void* self, int hidden) { static_cast<PageVisibility*>(self)->listener_(hidden != 0); }

}  // namespace kc::web
