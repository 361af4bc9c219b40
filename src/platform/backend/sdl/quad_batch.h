#pragma once
// A frame's textured quads handed to SDL a run at a time, in the order they come:
// quads of one texture in a row go in one SDL_RenderGeometry call, each with its
// tint in its corners' colour, a mirrored one by its texture coordinates swapped.
// A frame of many views of one picture is then a call or a few, not one a view.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kc::sdl {

class QuadBatch {
 public:
  // `renderer` must outlive the batch.
  explicit QuadBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

  // Where on the texture (0..1 of its width and height) the quad's top left and
  // bottom right corners take their pixels from; mirrored, u0 > u1 or v0 > v1.
  struct Source {
    float u0, v0, u1, v1;
  };
  static constexpr Source kWhole{0, 0, 1, 1};
  // Quads a call takes at most: a longer run is drawn in calls of this many, so
  // the batch's own lists stay small (about 400 KB) however many views there are.
  static constexpr std::size_t kMostQuads = 4096;

  // Queues a quad; a texture other than the run's draws the run first. `tint` is
  // the modulation bytes, red lowest.
  void Add(SDL_Texture* texture, const SDL_FRect& dest, const Source& source, std::uint32_t tint) {
    if (texture != texture_ || count_ == 4 * kMostQuads) {
      Flush();
      texture_ = texture;
    }
    if (count_ + 4 > vertices_.size()) vertices_.resize(std::min(2 * vertices_.size() + 256, 4 * kMostQuads));
    SDL_Color color;
    static_assert(sizeof(color) == sizeof(tint), "a colour is its four bytes, red first");
    std::memcpy(&color, &tint, sizeof(color));
    const float right = dest.x + dest.w, bottom = dest.y + dest.h;
    SDL_Vertex* v = &vertices_[count_];
    v[0] = {{dest.x, dest.y}, color, {source.u0, source.v0}};
    v[1] = {{right, dest.y}, color, {source.u1, source.v0}};
    v[2] = {{dest.x, bottom}, color, {source.u0, source.v1}};
    v[3] = {{right, bottom}, color, {source.u1, source.v1}};
    count_ += 4;
  }
  // Draws the queued run, if any.
  void Flush();
  // The texture of the queued run; null when none is queued.
  SDL_Texture* Texture() const { return count_ ? texture_ : nullptr; }
  // Geometry calls made since the last ResetCalls.
  int Calls() const { return calls_; }
  void ResetCalls() { calls_ = 0; }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  std::vector<SDL_Vertex> vertices_;  // the first count_ are queued
  std::size_t count_ = 0;
  // Two triangles a quad, sharing its diagonal from top left to bottom right (the
  // software renderer draws a quad so laid out as the copy of a rectangle), for as
  // many quads as the longest run yet.
  std::vector<int> indices_;
  int calls_ = 0;
};

}  // namespace kc::sdl
