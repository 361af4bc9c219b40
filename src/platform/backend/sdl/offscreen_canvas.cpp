#include "platform/backend/sdl/offscreen_canvas.h"

#include "platform/backend/sdl/scene_renderer.h"

namespace kc::sdl {

// The surface, its renderer and the scene renderer with its caches, made again
// when the screen changes size.
struct OffscreenCanvas::Target {
  int width = 0, height = 0;
  SurfacePtr surface;
  RendererPtr renderer;
  std::unique_ptr<SceneRenderer> scene;
};

OffscreenCanvas::OffscreenCanvas() = default;
OffscreenCanvas::~OffscreenCanvas() = default;

void OffscreenCanvas::Render(Engine& engine) {
  const Screen& screen = engine.GetScreen();
  if (!target_ || target_->width != screen.width || target_->height != screen.height) {
    target_ = std::make_unique<Target>();
    target_->width = screen.width;
    target_->height = screen.height;
    target_->surface.reset(SDL_CreateRGBSurfaceWithFormat(0, screen.width, screen.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (target_->surface) target_->renderer.reset(SDL_CreateSoftwareRenderer(target_->surface.get()));
    if (!target_->renderer) {
      // Reported once for this size; frames at it draw nothing.
      engine.GetLog().Error(SdlError("Cannot draw offscreen at " + std::to_string(screen.width) + "x" +
                                     std::to_string(screen.height)));
      return;
    }
    target_->scene = std::make_unique<SceneRenderer>(target_->renderer.get());
  }
  if (!target_->scene) return;
  target_->scene->Render(engine);
  // The software renderer may batch its drawing; finish it before anyone reads pixels.
  SDL_RenderFlush(target_->renderer.get());
}

FrameImage OffscreenCanvas::Pixels() const {
  return target_ && target_->scene ? target_->scene->ReadPixels() : FrameImage{};
}

bool OffscreenCanvas::SavePng(const std::string& path, std::string& error) const {
  return WritePng(Pixels(), path, error);
}

const DrawStats& OffscreenCanvas::LastFrame() const {
  return target_ && target_->scene ? target_->scene->LastFrame() : noFrame_;
}

}  // namespace kc::sdl
