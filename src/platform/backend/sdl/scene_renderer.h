#pragma once
// Draws the scene through the main camera with an SDL renderer: the camera's
// background, then every visible sprite view and text label, farther ones first
// (larger z is farther; equal depths by sortingOrder, then in creation order).
// Pictures and glyphs are cached, so a frame that shows nothing new loads nothing.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/draw_order.h"
#include "platform/backend/sdl/font_cache.h"
#include "platform/backend/sdl/frame_image.h"
#include "platform/backend/sdl/texture_cache.h"
#include "platform/core/engine.h"

namespace kc {
class SpriteView;
class TextLabel;
}  // namespace kc

namespace kc::sdl {

class SceneRenderer : public FrameRenderer {
 public:
  // `renderer` must outlive this object; its textures are made here.
  explicit SceneRenderer(SDL_Renderer* renderer) : renderer_(renderer), textures_(renderer), fonts_(renderer) {}

  void Render(Engine& engine) override;
  void Prepare(Engine& engine, const std::string& picture) override;

  const DrawStats& LastFrame() const { return stats_; }
  // What the renderer's target holds now (read it before presenting a window).
  FrameImage ReadPixels() const;

 private:
  // How world coordinates map to the target's pixels (y downwards, as SDL counts).
  struct View {
    float centerX = 0, centerY = 0;
    float pixelsPerUnit = 1;
    float width = 0, height = 0;  // target size in pixels

    SDL_FPoint ToPixels(float x, float y) const {
      return {width / 2 + (x - centerX) * pixelsPerUnit, height / 2 - (y - centerY) * pixelsPerUnit};
    }
    bool Shows(const SDL_FRect& r) const { return r.x < width && r.y < height && r.x + r.w > 0 && r.y + r.h > 0; }
  };

  // What drawing needs of a view, copied in one pass over the views in creation
  // order, so the pass in drawing order (which jumps about) reads only this list
  // and goes back to no sprite view: one cache line each. A label's text and
  // layout are read from the label itself. What orders them is in keys_.
  struct alignas(64) DrawItem {
    const SpriteView* spriteView;  // one of these two
    const TextLabel* label;
    const Sprite* picture;  // the sprite view's picture, null when it has none
    Color color;            // the sprite view's tint
    Vec3 position;          // the object's world position and scale
    Vec3 scale;
  };
  static_assert(sizeof(DrawItem) == 64, "a draw item is one cache line");
  // The texture modulation bytes of the last colour drawn: views mostly share a
  // tint, and mostly a picture too. `texture` is the picture's texture they were
  // last set on, so drawing it again in that tint sets nothing; a glyph atlas is
  // never remembered (it may be made anew, at the same address, as it grows).
  struct Tint {
    Color color{-1, -1, -1, -1};
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_Texture* texture = nullptr;
  };

  void Collect(Engine& engine, float cameraZ);
  void DrawSprite(Engine& engine, const DrawItem& item, const View& camera);
  // A picture not shown this frame is decoded ahead, within the engine's budget
  // for preparing files, rather than all at once in the frame many of them enter
  // the scene (the category board's covers, growing in from nothing).
  void DecodeAhead(Engine& engine, const DrawItem& item);
  void DrawLabel(const DrawItem& item, const View& camera);
  void ApplyTint(SDL_Texture* texture, const Color& color, bool lasting);

  SDL_Renderer* renderer_;
  TextureCache textures_;
  FontCache fonts_;
  DrawStats stats_;
  Tint tint_;
  std::vector<DrawItem> items_;  // this frame's, in creation order
  // Sprites already handed to DecodeAhead (held, so no other takes their address).
  // Views out of sight are asked about every frame and often share a picture: the
  // last one asked is checked before the map.
  std::unordered_map<const Sprite*, SpritePtr> askedAhead_;
  const Sprite* lastAskedAhead_ = nullptr;
  std::vector<DrawOrder::Key> keys_;  // this frame's, in creation order
  DrawOrder order_;
};

}  // namespace kc::sdl
