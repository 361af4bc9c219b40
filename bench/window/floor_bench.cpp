// The floor: the benchmarks' busy workload written by hand on plain SDL2, with
// nothing of the engine. 2,000 tinted sprites in a real 1080x1920 window through
// SDL's "opengl" renderer without vsync; each sprite has an easeOutBack scale
// tween (0.4 s, between 1.3 and 0.8) and an easeInOutSine move (0.7 s, between
// y = 4 and y = -4) that restart when done, and the pointer's point is tested
// against every sprite's box once a frame. The sprites never change depth, so
// they are put in drawing order once.
//
//   build/release/kidcards_floor_bench [ASSETS_DIR]   (default: assets)
#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "frame_timer.h"

namespace {

using kc::bench::kFrameStep;

constexpr int kSprites = 2000;
constexpr float kPixelsPerUnit = 512;           // the picture's pixels per world unit
constexpr float kOrthographicSize = 6;          // half the view's height in world units
constexpr float kPointerX = 0, kPointerY = 0;   // the window's centre, in world units

float OutBack(float t) {
  const float s = 1.70158f;
  t -= 1;
  return t * t * ((s + 1) * t + s) + 1;
}

float InOutSine(float t) { return -0.5f * (std::cos(3.14159265f * t) - 1); }

struct Leg {
  float from = 0, to = 0, startedAt = 0, time = 0;
  float At(float now, float (*ease)(float), bool& done) const {
    const float u = std::min(1.0f, (now - startedAt) / time);
    done = u >= 1;
    const float e = done ? 1.0f : ease(u);
    return (1 - e) * from + e * to;
  }
};

struct Item {
  float x, y, z, scale = 1;
  bool grow = false;
  Leg scaleLeg, moveLeg;
};

void NextScale(Item& item, float now) {
  item.grow = !item.grow;
  item.scaleLeg = {item.scale, item.grow ? 1.3f : 0.8f, now, 0.4f};
}

void NextMove(Item& item, float now) { item.moveLeg = {item.y, item.y > 0 ? -4.0f : 4.0f, now, 0.7f}; }

}  // namespace

int main(int argc, char** argv) {
  const std::string picture = std::string(argc > 1 ? argv[1] : "assets") + "/pictures/count_marker.png";
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  // Naming a driver turns SDL's batching of draw calls off unless it is asked for;
  // the game names none and so has it on.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "kidcards_floor_bench: %s\n", SDL_GetError());
    return 2;
  }
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kc::bench::kWindowWidth, kc::bench::kWindowHeight, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(picture.c_str(), &w, &h, &channels, 4);
  if (!renderer || !pixels) {
    std::fprintf(stderr, "kidcards_floor_bench: %s\n", pixels ? SDL_GetError() : "cannot read the picture");
    return 2;
  }
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  SDL_UpdateTexture(texture, nullptr, pixels, w * 4);
  stbi_image_free(pixels);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer, &info);

  std::vector<Item> items(kSprites);
  for (int i = 0; i < kSprites; ++i) {
    items[i].x = static_cast<float>(i % 50) * 0.2f - 5;
    items[i].y = static_cast<float>(i / 50) * 0.2f - 4;
    items[i].z = static_cast<float>(i % 7);
    NextScale(items[i], 0);
    NextMove(items[i], 0);
  }
  std::vector<int> order(kSprites);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return items[a].z > items[b].z; });

  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer, &outW, &outH);
  const float ppu = static_cast<float>(outH) / (2 * kOrthographicSize);
  const float size = static_cast<float>(w) / kPixelsPerUnit;
  kc::bench::FrameTimer timer;
  float now = 0;
  int hits = 0;
  for (int frame = 0; frame < kc::bench::kWarmUpFrames + kc::bench::kTimedFrames; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    timer.Start();
    now += kFrameStep;
    for (Item& item : items) {
      bool done = false;
      item.scale = item.scaleLeg.At(now, OutBack, done);
      if (done) NextScale(item, now);
      item.y = item.moveLeg.At(now, InOutSine, done);
      if (done) NextMove(item, now);
    }
    const Item* nearest = nullptr;
    for (const Item& item : items) {
      const float half = 0.25f * item.scale;
      if (std::abs(kPointerX - item.x) <= half && std::abs(kPointerY - item.y) <= half &&
          (!nearest || item.z - 0.25f < nearest->z - 0.25f))
        nearest = &item;
    }
    hits += nearest ? 1 : 0;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i : order) {
      const Item& item = items[i];
      const float side = size * item.scale * ppu;
      const SDL_FRect rect{outW / 2.0f + (item.x - size * item.scale / 2) * ppu,
                           outH / 2.0f - (item.y + size * item.scale / 2) * ppu, side, side};
      if (rect.x >= outW || rect.y >= outH || rect.x + rect.w <= 0 || rect.y + rect.h <= 0) continue;
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(texture, 255);
      SDL_RenderCopyExF(renderer, texture, nullptr, &rect, 0, nullptr, SDL_FLIP_NONE);
    }
    if (frame >= kc::bench::kWarmUpFrames) timer.StopBeforePresent();
    SDL_RenderPresent(renderer);
  }
  std::printf("floor renderer: %s, %dx%d, frames whose pointer hit: %d\n", info.name, outW, outH, hits);
  timer.Print("plain SDL2");
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
