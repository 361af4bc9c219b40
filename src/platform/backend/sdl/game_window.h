#pragma once
// The game's window: SDL's hardware renderer with vsync (its software renderer
// when that cannot be had), resizable and high-DPI aware, so the engine's screen is
// the drawable size in pixels. It hands the window's events to the engine. The
// header is free of SDL types, so the app can use it without the SDL headers.
#include <memory>
#include <string>

#include "platform/core/engine.h"

namespace kc::sdl {

struct WindowSettings {
  std::string title = "kidcards";
  // In the desktop's points; a window taller or wider than the display is shrunk
  // to fit it, keeping its shape.
  int width = 540;
  int height = 960;
};

class GameWindow {
 public:
  struct OpenResult {
    std::unique_ptr<GameWindow> window;  // null when it could not be opened
    std::string error;
    bool noDisplay = false;  // the reason is that there is no screen to show it on
  };
  // With no display SDL would quietly pick its offscreen driver; that counts as no
  // display unless SDL_VIDEODRIVER asks for it by name (benchmarks do).
  static OpenResult Open(const WindowSettings& settings);

  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  int DrawableWidth() const;
  int DrawableHeight() const;
  // Drawable pixels per inch of the display the window is on; 160 where SDL
  // cannot tell.
  float Dpi() const;
  const std::string& RendererName() const;
  bool HasVsync() const;
  // Refreshes a second of the display the window is on; 60 where SDL cannot tell.
  int RefreshRate() const;

  // Hands the events since the last call to the engine: pointer input; a new
  // drawable size; the app going to or coming back from the background (or the
  // window being minimised or restored), as Engine::Pause; and closing the window,
  // as the app's orderly quit.
  void PumpEvents(Engine& engine);
  // In the background or minimised: nothing needs drawing.
  bool InBackground() const;
  // Sleeps until an event arrives or `milliseconds` pass.
  void WaitForEvent(int milliseconds);

  // Draws the engine's frame into the window's back buffer.
  FrameRenderer& Renderer();
  // Writes the frame drawn but not yet presented as a PNG.
  bool SaveFrame(const std::string& path, std::string& error) const;
  void Present();

 private:
  struct Impl;
  explicit GameWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace kc::sdl
