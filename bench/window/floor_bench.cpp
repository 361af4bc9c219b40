// The floor: the benchmarks' busy workload (busy_workload.h) written by hand on
// plain SDL2, with nothing of the engine, the plainest correct program for it: in
// a real 1080x1920 window through SDL's "opengl" renderer without vsync, every
// sprite has its tint set and is copied with SDL_RenderCopyF each frame (nothing
// rotates); its tweens are worked out in place, and the pointer's point is tested
// against every sprite's box. The sprites never change depth, so they are put in
// drawing order once.
//
//   build/release/kidcards_floor_bench [ASSETS_DIR [SPRITES]]   (default: assets 2000)
#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "../busy_workload.h"
#include "frame_timer.h"

namespace {

using namespace kc::bench;

float OutBack(float t) {
  const float s = 1.70158f;
  t -= 1;
  return t * t * ((s + 1) * t + s) + 1;
}

float InOutSine(float t) { return -0.5f * (std::cos(3.14159265f * t) - 1); }

struct Leg {
  float from = 0, to = 0;
};

struct Item {
  float x, y, z, scale = 1;
  std::uint32_t tint = 0;
  float startedAt = 0, time = 1;
  int cycle = 0;
  bool grow = false;
  Leg scaleLeg, moveLeg;
};

// Both tweens start together, from where the last cycle left the sprite.
void NextCycle(Item& item, int index, float now) {
  item.grow = !item.grow;
  item.tint = TintOf(index, item.cycle++);
  item.startedAt = now;
  item.time = CycleTime(index);
  item.scaleLeg = {item.scale, item.grow ? kLargeScale : kSmallScale};
  item.moveLeg = {item.y, NextY(item.y)};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string picture = std::string(argc > 1 ? argv[1] : "assets") + "/pictures/count_marker.png";
  const int sprites = SpritesArgument(argc, argv, kBusyObjects);
  const int timedFrames = TimedFrames(sprites);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  // Naming a driver turns SDL's batching of draw calls off unless it is asked for;
  // the game names none and so has it on.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "kidcards_floor_bench: %s\n", SDL_GetError());
    return 2;
  }
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                                        kWindowHeight, 0);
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

  std::vector<Item> items(static_cast<std::size_t>(sprites));
  for (int i = 0; i < sprites; ++i) {
    const Placement p = StartOf(i);
    items[i].x = p.x;
    items[i].y = p.y;
    items[i].z = p.z;
    NextCycle(items[i], i, 0);
  }
  std::vector<int> order(static_cast<std::size_t>(sprites));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return items[a].z > items[b].z; });

  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer, &outW, &outH);
  const float ppu = static_cast<float>(outH) / (2 * kOrthographicSize);
  const float size = static_cast<float>(w) / kPixelsPerUnit;
  FrameTimer timer(timedFrames), whole(timedFrames);
  float now = 0;
  int hits = 0;
  for (int frame = 0; frame < kWarmUpFrames + timedFrames; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    timer.Start();
    whole.Start();
    now += kFrameStep;
    for (int i = 0; i < sprites; ++i) {
      Item& item = items[i];
      const float u = std::min(1.0f, (now - item.startedAt) / item.time);
      const float s = OutBack(u), m = InOutSine(u);
      item.scale = (1 - s) * item.scaleLeg.from + s * item.scaleLeg.to;
      item.y = (1 - m) * item.moveLeg.from + m * item.moveLeg.to;
      if (u >= 1) NextCycle(item, i, now);
    }
    // The pointer in world units (its pixels count from the lower left).
    const PointerPlace pointer = PointerAt(frame, outW, outH);
    const float px = (pointer.x - outW / 2.0f) / ppu, py = (pointer.y - outH / 2.0f) / ppu;
    const Item* nearest = nullptr;
    for (const Item& item : items) {
      const float half = kHitBox / 2 * item.scale;
      if (std::abs(px - item.x) <= half && std::abs(py - item.y) <= half && (!nearest || item.z < nearest->z))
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
      SDL_SetTextureColorMod(texture, item.tint & 0xff, item.tint >> 8 & 0xff, item.tint >> 16 & 0xff);
      SDL_RenderCopyF(renderer, texture, nullptr, &rect);
    }
    if (frame >= kWarmUpFrames) timer.Stop();
    SDL_RenderPresent(renderer);
    if (frame >= kWarmUpFrames) whole.Stop();
  }
  std::printf("floor renderer: %s, %dx%d, %d sprites, frames whose pointer hit: %d\n", info.name, outW, outH, sprites,
              hits);
  timer.Print("plain SDL2");
  whole.Print("plain SDL2", "with present");
  PrintResidentMemory("plain SDL2");
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
