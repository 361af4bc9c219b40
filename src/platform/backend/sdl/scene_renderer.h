#pragma once
// Draws the scene through the main camera with an SDL renderer: the camera's
// background, then every visible sprite view and text label, farther ones first
// (larger z is farther; equal depths by sortingOrder, then in creation order).
// Pictures and glyphs are cached, so a frame that shows nothing new loads nothing.
// What is drawn goes to SDL in runs of one texture (QuadBatch), so views that share
// a picture, next to each other in drawing order, cost one call between them.
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/draw_order.h"
#include "platform/backend/sdl/font_cache.h"
#include "platform/backend/sdl/frame_image.h"
#include "platform/backend/sdl/quad_batch.h"
#include "platform/backend/sdl/texture_cache.h"
#include "platform/core/engine.h"
#include "platform/core/huge_pages.h"

namespace kc {
class SpriteView;
class TextLabel;
}  // namespace kc

namespace kc::sdl {

class SceneRenderer : public FrameRenderer {
 public:
  // `renderer` must outlive this object; its textures are made here.
  explicit SceneRenderer(SDL_Renderer* renderer)
      : renderer_(renderer), textures_(renderer), fonts_(renderer), batch_(renderer) {}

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

  // What the pass in drawing order (which jumps about the list) needs of a view in
  // sight, worked out in one pass over the drawn components in creation order:
  // its texture, its place on the target and its tint, in half a line. A label
  // keeps only its place in labels_; its glyphs are placed when it is drawn.
  struct DrawItem {
    SDL_Texture* texture;  // null for a label
    SDL_FRect rect;
    std::uint32_t tint;  // the modulation bytes, PackedTint
    // A view's SDL_RendererFlip, with kSliced and its place in slices_ above
    // kSliceShift for a picture with a border; a label's place in labels_.
    std::uint32_t flipOrLabel;
  };
  static constexpr std::uint32_t kFlips = SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
  static constexpr std::uint32_t kSliced = 4;
  static constexpr int kSliceShift = 3;
  static_assert(sizeof(DrawItem) <= 32, "at least two draw items to a cache line");
  struct LabelItem {
    const TextLabel* label;
    Vec3 position;  // the object's world position and scale
    Vec3 scale;
  };
  // The last colour turned into modulation bytes, kept by its bits: views mostly
  // share one.
  struct ColorAtHand {
    Color color{-1, -1, -1, -1};
    std::uint32_t bytes = 0;
  };
  // The picture the last view in the walk showed, with its size in world units and
  // (once a view of it was in sight) its texture: views mostly share a picture, so
  // its fields are not read and divided again for each. Forgotten every frame.
  struct PictureAtHand {
    const Sprite* sprite = nullptr;
    Vec2 size;
    Vec2 pivot;
    SDL_Texture* texture = nullptr;
    bool sliced = false;  // it has a border
  };

  void Collect(Engine& engine, const View& camera, float cameraZ);
  // Adds the view's draw item when it shows; a view out of sight has its picture
  // decoded ahead instead.
  bool AddSprite(Engine& engine, const SpriteView& view, const Vec3& position, const Vec3& scale,
                 const View& camera);
  void AddItem(const DrawItem& item) {
    if (itemCount_ == items_.size()) items_.resize(2 * items_.size() + 64);
    items_[itemCount_++] = item;
  }
  void DrawSprite(const DrawItem& item);
  // A picture with a border, in nine pieces: the corners keep their proportions,
  // the edges stretch along themselves and the middle both ways.
  void DrawSliced(const DrawItem& item);
  // A picture not shown this frame is decoded ahead, within the engine's budget
  // for preparing files, rather than all at once in the frame many of them enter
  // the scene (the category board's covers, growing in from nothing).
  void DecodeAhead(Engine& engine, const SpritePtr& sprite);
  // The texture of the picture at hand, fetched (and decoded, if it must be) the
  // first time a view of it is in sight; null when it cannot be.
  SDL_Texture* TextureAtHand(Engine& engine, const SpritePtr& sprite);
  void DrawLabel(const LabelItem& item, const View& camera);
  std::uint32_t PackedTint(const Color& color) {
    // By the bits: a colour whose bits differ but whose values are equal (a zero's
    // sign) only has its bytes worked out again, to the same.
    if (std::memcmp(&color, &colorAtHand_.color, sizeof(Color)) != 0) colorAtHand_ = {color, Pack(color)};
    return colorAtHand_.bytes;
  }
  static std::uint32_t Pack(const Color& color);

  SDL_Renderer* renderer_;
  TextureCache textures_;
  FontCache fonts_;
  DrawStats stats_;
  QuadBatch batch_;
  ColorAtHand colorAtHand_;
  PictureAtHand pictureAtHand_;
  // This frame's, in creation order: the first itemCount_. The list only grows, so
  // adding an item is a store, not a call.
  std::vector<DrawItem, HugePageAllocator<DrawItem>> items_;
  std::size_t itemCount_ = 0;
  std::vector<LabelItem> labels_;
  std::vector<const Sprite*> slices_;  // this frame's pictures with a border, by their items
  // Sprites already handed to DecodeAhead (held, so no other takes their address).
  // Views out of sight are asked about every frame and often share a picture: the
  // last one asked is checked before the map.
  std::unordered_map<const Sprite*, SpritePtr> askedAhead_;
  const Sprite* lastAskedAhead_ = nullptr;
  std::vector<DrawOrder::Key> keys_;  // this frame's, in creation order
  DrawOrder order_;
};

}  // namespace kc::sdl
