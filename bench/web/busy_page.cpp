// kidcards on the benchmarks' busy workload (busy_scene.h) in a browser page:
// the engine as the web build has it (emscripten, SDL2's renderer over WebGL),
// its frames run by the page's own clock (frame_clock.mjs), which times each
// call, so PixiJS on the same workload (pixi_busy.mjs) is timed the same way.
// A frame is the engine's whole Step, the drawing and the present, where SDL's
// renderer hands what it queued to WebGL. Built only when asked for:
//   cmake --build build/wasm --target kidcards_busy_web   (bench/web/setup.sh does)
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "../busy_scene.h"
#include "platform/assets/assets.h"
#include "platform/backend/sdl/scene_renderer.h"
#include "platform/core/engine.h"

namespace {

constexpr float kFrameStep = 1.0f / 60;  // the same fixed step as the PixiJS page

struct BusyPage {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<kc::Engine> engine;
  std::unique_ptr<kc::sdl::SceneRenderer> scene;
  kc::bench::Picker* picker = nullptr;
};

}  // namespace

extern "C" {

// Opens a `width` x `height` canvas with `sprites` busy sprites; null (with the
// reason printed) if it cannot.
EMSCRIPTEN_KEEPALIVE void* kc_busy_start(int sprites, int width, int height) {
  using namespace kc;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::printf("kidcards_busy_web: %s\n", SDL_GetError());
    return nullptr;
  }
  auto page = std::make_unique<BusyPage>();
  page->window = SDL_CreateWindow("kidcards", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, 0);
  // The game's flags (sdl::GameWindow); in a page the browser's animation frame paces.
  page->renderer = page->window ? SDL_CreateRenderer(page->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
                                : nullptr;
  if (!page->renderer) {
    std::printf("kidcards_busy_web: %s\n", SDL_GetError());
    return nullptr;
  }
  EngineConfig config;
  config.assetsDir = "/assets";
  config.dataDir = "/tmp/kidcards-busy";
  config.echoLog = false;
  SDL_GetRendererOutputSize(page->renderer, &config.screen.width, &config.screen.height);
  page->engine = std::make_unique<Engine>(config);
  std::string error;
  const SpritePtr picture =
      page->engine->GetAssets().LoadSprite("pictures/count_marker.png", bench::kPixelsPerUnit, {0.5f, 0.5f}, error);
  if (!picture) {
    std::printf("kidcards_busy_web: %s\n", error.c_str());
    return nullptr;
  }
  page->picker = &bench::BuildBusyScene(*page->engine, picture, sprites);
  page->scene = std::make_unique<sdl::SceneRenderer>(page->renderer);
  SDL_RendererInfo info;
  SDL_GetRendererInfo(page->renderer, &info);
  std::printf("kidcards renderer: %s, %dx%d, %d sprites\n", info.name, config.screen.width, config.screen.height,
              sprites);
  return page.release();  // the page ends it
}

EMSCRIPTEN_KEEPALIVE void kc_busy_frame(void* page) {
  auto& p = *static_cast<BusyPage*>(page);
  p.engine->Step(kFrameStep);
  p.scene->Render(*p.engine);
  SDL_RenderPresent(p.renderer);
}

// Frames whose ray hit a box, and sprites drawn in the last frame: the page
// checks that the work was done.
EMSCRIPTEN_KEEPALIVE int kc_busy_hits(void* page) { return static_cast<BusyPage*>(page)->picker->Hits(); }
EMSCRIPTEN_KEEPALIVE int kc_busy_drawn(void* page) { return static_cast<BusyPage*>(page)->scene->LastFrame().sprites; }
}
