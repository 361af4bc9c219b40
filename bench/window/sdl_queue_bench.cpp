// What SDL itself costs to queue a frame of textured quads through its "opengl"
// renderer, before the present: one SDL_RenderCopyF a quad with its colour set,
// against one SDL_RenderGeometry call for all of them. The window benchmark's
// floor is the first; kidcards' drawing is the second plus its own work, so this
// is the least its drawing can cost.
//
//   build/release/kidcards_sdl_queue_bench [QUADS]   (default: 20000; needs a display, as run_window_bench.sh makes)
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame_timer.h"

namespace {

double Now() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kc::bench;
  const int quads = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 20000;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "kidcards_sdl_queue_bench: %s\n", SDL_GetError());
    return 2;
  }
  SDL_Window* window = SDL_CreateWindow("queue", 0, 0, kWindowWidth, kWindowHeight, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 16, 16) : nullptr;
  if (!texture) {
    std::fprintf(stderr, "kidcards_sdl_queue_bench: %s\n", SDL_GetError());
    return 2;
  }
  std::vector<SDL_Vertex> vertices(4 * static_cast<std::size_t>(quads));
  std::vector<int> indices;
  for (int q = 0; q < quads; ++q)
    for (int corner : {0, 1, 3, 0, 3, 2}) indices.push_back(4 * q + corner);
  for (std::size_t i = 0; i < vertices.size(); ++i)
    vertices[i] = {{static_cast<float>(i % 1000), static_cast<float>(i % 1900)},
                   {static_cast<Uint8>(i), 100, 50, 255},
                   {static_cast<float>(i & 1), static_cast<float>(i >> 1 & 1)}};
  constexpr int kFrames = 200, kWarmUp = 20;
  double copies = 0, geometry = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    SDL_RenderClear(renderer);
    const double a = Now();
    for (int q = 0; q < quads; ++q) {
      const SDL_FRect dest{static_cast<float>(q % 1000), static_cast<float>(q % 1900), 20, 20};
      SDL_SetTextureColorMod(texture, static_cast<Uint8>(q), 100, 50);
      SDL_RenderCopyF(renderer, texture, nullptr, &dest);
    }
    const double b = Now();
    SDL_RenderPresent(renderer);
    SDL_RenderClear(renderer);
    const double c = Now();
    SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
    const double d = Now();
    SDL_RenderPresent(renderer);
    if (frame >= kWarmUp) {
      copies += b - a;
      geometry += d - c;
    }
  }
  std::printf("%d quads, queued before the present: a copy each %.4f ms, one geometry call %.4f ms (mean of %d frames)\n",
              quads, copies / (kFrames - kWarmUp), geometry / (kFrames - kWarmUp), kFrames - kWarmUp);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
