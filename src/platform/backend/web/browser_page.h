#pragma once
// What the web build learns from, and asks of, the browser page beyond what SDL
// covers. Compiled only for emscripten; the JavaScript half is browser_page.js.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/math.h"

#include "platform/render/screen.h"

namespace kc::web {

// The part of a drawable of this size that no notch, rounded corner or home bar
// covers, from CSS env(safe-area-inset-*), in the drawable's pixels (origin lower
// left).
PixelRect SafeArea(int drawableWidth, int drawableHeight);

// Pixels of the drawable per inch. A CSS pixel is about 1/160 inch on phones and
// tablets (their browsers size the page so), and the drawable has devicePixelRatio
// of them to each CSS pixel.
float PixelsPerInch();

// Tells the page that the game's first frame is on the screen (the page drops
// its loading notice).
void FirstFrameDrawn();

// Browsers start sound only after a user gesture. From now on every tap, click or
// key press asks the page's audio to start, until it has.
void UnlockAudioOnFirstGesture();
// The page's audio plays (false before the first gesture).
bool AudioRunning();

// The page's `prefers-reduced-motion: reduce`: the system asks for calmer motion.
bool PrefersReducedMotion();

// Lets the page ask where an object is on the screen (Module.objectPoint(name)):
// `find` gives its point in the drawable's pixels, origin lower left, if there is one.
class ObjectFinder {
 public:
  using Find = std::function<std::optional<Vec2>(const std::string& name)>;
  explicit ObjectFinder(Find find);
  ObjectFinder(const ObjectFinder&) = delete;
  ObjectFinder& operator=(const ObjectFinder&) = delete;

 private:
  static int Answer(void* self, const char* name, float* xy);
  Find find_;
};

// Runs `work(milliseconds)` in the page's idle time, apart from the animation
// frames' tasks, again and again: in the next idle period while it says more is
// left, else a tenth of a second later. Lives as long as the page.
class IdleWork {
 public:
  using Work = std::function<bool(double milliseconds)>;
  explicit IdleWork(Work work);
  IdleWork(const IdleWork&) = delete;
  IdleWork& operator=(const IdleWork&) = delete;

 private:
  static int Run(void* self, double milliseconds);
  Work work_;
};

// Reports the page being hidden (another tab or app, the screen locked, the tab
// closing) and shown again, from inside the browser's event, since no animation
// frame runs while the page is hidden. Lives as long as the page.
class PageVisibility {
 public:
  using Listener = std::function<void(bool hidden)>;
  explicit PageVisibility(Listener listener);
  PageVisibility(const PageVisibility&) = delete;
  PageVisibility& operator=(const PageVisibility&) = delete;

 private:
  static void Changed(void* self, int hidden);
  Listener listener_;
};

}  // namespace kc::web
