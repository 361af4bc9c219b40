#pragma once
// Drawing without a window: SDL's software renderer on a surface in memory, sized
// to the engine's screen. Headless screenshots and the drawing tests use it; it
// needs no display and no video driver. The header is free of SDL types.
#include <memory>
#include <string>

#include "platform/backend/sdl/frame_image.h"
#include "platform/core/engine.h"

namespace kc::sdl {

class OffscreenCanvas : public FrameRenderer {
 public:
  OffscreenCanvas();
  ~OffscreenCanvas() override;
  OffscreenCanvas(const OffscreenCanvas&) = delete;
  OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

  // Draws the scene at the engine's current screen size.
  void Render(Engine& engine) override;

  // The last frame drawn; empty before the first.
  FrameImage Pixels() const;
  bool SavePng(const std::string& path, std::string& error) const;
  const DrawStats& LastFrame() const;

 private:
  struct Target;
  std::unique_ptr<Target> target_;
  DrawStats noFrame_;
};

}  // namespace kc::sdl
