#include "platform/backend/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/assets/assets.h"
#include "platform/backend/sdl/text_layout.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"

namespace kc::sdl {

namespace {

// lround of the float product, without the call: a float's half added in double is
// exact, so the floor is lround's answer for every product from 0 up; a channel
// that is not a number is 0, as lround's cast to a byte made it.
Uint8 ToByte(float channel) {
  const float scaled = std::clamp(channel, 0.0f, 1.0f) * 255;
  return scaled >= 0 ? static_cast<Uint8>(static_cast<int>(static_cast<double>(scaled) + 0.5)) : 0;
}

}  // namespace

std::uint32_t SceneRenderer::Pack(const Color& color) {
#if defined(__SSE2__)
  // ToByte on all four channels at once (a tint that changes per view is packed
  // for every view): the same clamp, product and half added in double. The
  // maximum comes first, as it turns a channel that is not a number into 0.
  static_assert(sizeof(Color) == 4 * sizeof(float), "a colour is four floats, red first");
  const __m128 channels = _mm_loadu_ps(&color.r);
  const __m128 scaled =
      _mm_mul_ps(_mm_min_ps(_mm_max_ps(channels, _mm_setzero_ps()), _mm_set1_ps(1.0f)), _mm_set1_ps(255.0f));
  const __m128d half = _mm_set1_pd(0.5);
  const __m128i low = _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtps_pd(scaled), half));
  const __m128i high = _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(scaled, scaled)), half));
  const __m128i words = _mm_packs_epi32(_mm_unpacklo_epi64(low, high), _mm_setzero_si128());
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
#else
  return static_cast<std::uint32_t>(ToByte(color.r)) | ToByte(color.g) << 8 | ToByte(color.b) << 16 |
         static_cast<std::uint32_t>(ToByte(color.a)) << 24;
#endif
}

// Inline in the pass in drawing order.
[[gnu::always_inline]] inline void SceneRenderer::DrawSprite(const DrawItem& item) {
  QuadBatch::Source source = QuadBatch::kWhole;
  if (item.flipOrLabel & SDL_FLIP_HORIZONTAL) std::swap(source.u0, source.u1);
  if (item.flipOrLabel & SDL_FLIP_VERTICAL) std::swap(source.v0, source.v1);
  batch_.Add(item.texture, item.rect, source, item.tint);
  ++stats_.sprites;
}

void SceneRenderer::DrawSliced(const DrawItem& item) {
  const Sprite& sprite = *slices_[item.flipOrLabel >> kSliceShift];
  const bool acrossFlipped = item.flipOrLabel & SDL_FLIP_HORIZONTAL, upFlipped = item.flipOrLabel & SDL_FLIP_VERTICAL;
  const SDL_FRect& r = item.rect;
  const int b = sprite.border, w = sprite.width, h = sprite.height;
  int textureW = 0, textureH = 0;
  if (SDL_QueryTexture(item.texture, nullptr, nullptr, &textureW, &textureH) != 0 || textureW <= 0 || textureH <= 0)
    return;
  // The border takes the scale of the axis stretched more, as far as it fits: a
  // button's round ends stay round however wide or narrow it is made.
  const float scale = std::min(std::max(r.w / static_cast<float>(w), r.h / static_cast<float>(h)),
                               std::min(r.w, r.h) / static_cast<float>(2 * b));
  const float corner = static_cast<float>(b) * scale;
  const int sourceX[4] = {0, b, w - b, w}, sourceY[4] = {0, b, h - b, h};
  // Edges on whole pixels, so that neighbouring pieces neither overlap nor part.
  const float x[4] = {std::round(r.x), std::round(r.x + corner), std::round(r.x + r.w - corner), std::round(r.x + r.w)};
  const float y[4] = {std::round(r.y), std::round(r.y + corner), std::round(r.y + r.h - corner), std::round(r.y + r.h)};
  const float toU = 1.0f / static_cast<float>(textureW), toV = 1.0f / static_cast<float>(textureH);
  for (int row = 0; row < 3; ++row) {
    const int at = upFlipped ? 2 - row : row;
    for (int column = 0; column < 3; ++column) {
      const int across = acrossFlipped ? 2 - column : column;
      const SDL_FRect dest{x[across], y[at], x[across + 1] - x[across], y[at + 1] - y[at]};
      if (dest.w <= 0 || dest.h <= 0 || sourceX[column + 1] <= sourceX[column] || sourceY[row + 1] <= sourceY[row])
        continue;
      QuadBatch::Source source{static_cast<float>(sourceX[column]) * toU, static_cast<float>(sourceY[row]) * toV,
                               static_cast<float>(sourceX[column + 1]) * toU, static_cast<float>(sourceY[row + 1]) * toV};
      if (acrossFlipped) std::swap(source.u0, source.u1);
      if (upFlipped) std::swap(source.v0, source.v1);
      batch_.Add(item.texture, dest, source, item.tint);
    }
  }
  ++stats_.sprites;
}

void SceneRenderer::Render(Engine& engine) {
  stats_ = {};
  batch_.ResetCalls();
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Camera* camera = engine.MainCamera();
  const Color background = camera ? camera->background : Color{0, 0, 0, 1};
  SDL_SetRenderDrawColor(renderer_, ToByte(background.r), ToByte(background.g), ToByte(background.b), 255);
  SDL_RenderClear(renderer_);
  if (!camera || height <= 0 || camera->orthographicSize <= 0) return;

  const Vec3 eye = camera->GetObject().Position();
  View view;
  view.centerX = eye.x;
  view.centerY = eye.y;
  view.width = static_cast<float>(width);
  view.height = static_cast<float>(height);
  view.pixelsPerUnit = view.height / (2 * camera->orthographicSize);

  Collect(engine, view, eye.z);
  // Drawing order jumps about the list (between depths); each item is loaded a
  // few turns ahead.
  constexpr std::size_t kItemAhead = 8;
  const std::vector<std::size_t>& order = order_.Update(keys_);
  for (std::size_t turn = 0; turn < order.size(); ++turn) {
    if (turn + kItemAhead < order.size()) __builtin_prefetch(&items_[order[turn + kItemAhead]]);
    const DrawItem& item = items_[order[turn]];
    if (item.texture) {
      if (item.flipOrLabel & kSliced) {
        DrawSliced(item);
      } else {
        DrawSprite(item);
      }
    } else {
      DrawLabel(labels_[item.flipOrLabel], view);
    }
  }
  batch_.Flush();
  stats_.drawCalls = batch_.Calls();
}

void SceneRenderer::DecodeAhead(Engine& engine, const SpritePtr& sprite) {
  if (sprite.get() == lastAskedAhead_) return;
  lastAskedAhead_ = sprite.get();
  if (askedAhead_.count(sprite.get())) return;
  askedAhead_.emplace(sprite.get(), sprite);
  Assets& assets = engine.GetAssets();
  if (textures_.Has(sprite, assets)) return;
  // A missing picture is reported in the frame its sprite enters the scene, as
  // when every sprite was decoded there.
  std::error_code error;
  const std::string full = assets.FullPath(sprite->path);
  if (full.empty() || !std::filesystem::is_regular_file(full, error)) {
    textures_.Get(sprite, assets, engine.GetLog());
    return;
  }
  engine.PreparePictures({sprite->path});
}

void SceneRenderer::Prepare(Engine& engine, const std::string& picture) {
  const std::string full = engine.GetAssets().FullPath(picture);
  if (!full.empty()) textures_.Prepare(full);
}

// Inline in the walk, which runs it for every view.
[[gnu::always_inline]] inline bool SceneRenderer::AddSprite(Engine& engine, const SpriteView& view,
                                                            const Vec3& position, const Vec3& scale,
                                                            const View& camera) {
  PictureAtHand& picture = pictureAtHand_;
  if (view.sprite.get() != picture.sprite) {
    const Sprite* sprite = view.sprite.get();
    if (!sprite || sprite->pixelsPerUnit <= 0) return false;
    picture = {sprite, sprite->SizeInUnits(), sprite->pivot, nullptr, sprite->border > 0};
  }
  const float w = picture.size.x * scale.x, h = picture.size.y * scale.y;  // negative when mirrored
  const float left = position.x - picture.pivot.x * w, bottom = position.y - picture.pivot.y * h;
  const SDL_FPoint topLeft = camera.ToPixels(std::min(left, left + w), std::max(bottom, bottom + h));
  const SDL_FRect rect{topLeft.x, topLeft.y, std::abs(w) * camera.pixelsPerUnit, std::abs(h) * camera.pixelsPerUnit};
  if (w == 0 || h == 0 || view.color.a <= 0 || !camera.Shows(rect)) {
    // Decoded before it slides, grows or fades into view, not in that frame.
    DecodeAhead(engine, view.sprite);
    return false;
  }
  SDL_Texture* texture = picture.texture ? picture.texture : TextureAtHand(engine, view.sprite);
  if (!texture) return false;
  auto flip = static_cast<std::uint32_t>((w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (h < 0 ? SDL_FLIP_VERTICAL : 0));
  if (picture.sliced) {
    flip |= kSliced | static_cast<std::uint32_t>(slices_.size()) << kSliceShift;
    slices_.push_back(picture.sprite);
  }
  AddItem({texture, rect, PackedTint(view.color), flip});
  return true;
}

// Everything that shows, with the keys that order it. What lies behind the camera (or in
// its plane) is not seen.
void SceneRenderer::Collect(Engine& engine, const View& view, float cameraZ) {
  // A copy the item writes cannot touch, so its fields stay at hand through the walk.
  const View camera = view;
  itemCount_ = 0;
  labels_.clear();
  slices_.clear();
  keys_.clear();
  pictureAtHand_ = {};
  // Only the scene's enabled drawn components are walked. The exact type is compared,
  // which is cheaper than a cast: no class derives from either view.
  const ComponentType& spriteType = SpriteView::StaticType();
  const ComponentType& labelType = TextLabel::StaticType();
  const Scene& scene = engine.GetScene();
  const ObjectTable& table = scene.Places();
  scene.ForEachDrawnComponent([&](Component& c, const ComponentType& type, std::uint32_t place) {
    const bool isSprite = &type == &spriteType;
    // The object's transform and active flags are read from the table, not the object.
    Vec3 position, scale;
    if ((!isSprite && &type != &labelType) || !table.ActiveWorld(place, position, scale)) return;
    if (position.z <= cameraZ) return;
    if (isSprite) {
      const auto& sprite = static_cast<const SpriteView&>(c);
      if (AddSprite(engine, sprite, position, scale, camera)) keys_.push_back({position.z, sprite.sortingOrder});
    } else {
      const auto& label = static_cast<const TextLabel&>(c);
      AddItem({nullptr, {}, 0, static_cast<std::uint32_t>(labels_.size())});
      labels_.push_back({&label, position, scale});
      keys_.push_back({position.z, label.sortingOrder});
    }
  });
}

SDL_Texture* SceneRenderer::TextureAtHand(Engine& engine, const SpritePtr& sprite) {
  SDL_Texture* texture = textures_.Known(sprite.get());
  if (!texture) texture = textures_.Get(sprite, engine.GetAssets(), engine.GetLog());
  pictureAtHand_.texture = texture;
  return texture;
}

void SceneRenderer::DrawLabel(const LabelItem& item, const View& camera) {
  const TextLabel& label = *item.label;
  if (label.text.empty() || label.color.a <= 0) return;
  const text::TextBlock* block = label.Layout();
  if (!block || block->lines.empty()) return;
  const Vec3& scale = item.scale;
  const float lineHeight = block->size * std::abs(scale.y) * camera.pixelsPerUnit;
  if (lineHeight < 1) return;
  FontAtlas& atlas = fonts_.Atlas(*block->font, lineHeight);
  // Placing may bake new glyphs and make the atlas's texture anew as it grows: a
  // run queued on the one it has now is drawn first.
  if (atlas.Texture() && batch_.Texture() == atlas.Texture()) batch_.Flush();
  std::vector<GlyphQuad> quads = PlaceGlyphs(atlas, *block, lineHeight);
  SDL_Texture* texture = atlas.Texture();
  if (quads.empty() || !texture) return;
  // A label squeezed or stretched sideways keeps its line height.
  const float widthFactor = scale.y != 0 ? std::abs(scale.x / scale.y) : 1.0f;
  const SDL_FPoint centre = camera.ToPixels(item.position.x, item.position.y);
  float minX = centre.x, minY = centre.y, maxX = centre.x, maxY = centre.y;
  for (std::size_t i = 0; i < quads.size(); ++i) {
    SDL_FRect& d = quads[i].dest;
    d = {centre.x + d.x * widthFactor, centre.y + d.y, d.w * widthFactor, d.h};
    minX = i == 0 ? d.x : std::min(minX, d.x);
    minY = i == 0 ? d.y : std::min(minY, d.y);
    maxX = i == 0 ? d.x + d.w : std::max(maxX, d.x + d.w);
    maxY = i == 0 ? d.y + d.h : std::max(maxY, d.y + d.h);
  }
  const SDL_FRect bounds{minX, minY, maxX - minX, maxY - minY};
  if (!camera.Shows(bounds)) return;

  int atlasW = 0, atlasH = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &atlasW, &atlasH) != 0 || atlasW <= 0 || atlasH <= 0) return;
  const float toU = 1.0f / static_cast<float>(atlasW), toV = 1.0f / static_cast<float>(atlasH);
  const std::uint32_t tint = PackedTint(label.color);
  for (const GlyphQuad& q : quads) {
    const SDL_Rect& s = q.source;
    batch_.Add(texture, q.dest,
               {static_cast<float>(s.x) * toU, static_cast<float>(s.y) * toV, static_cast<float>(s.x + s.w) * toU,
                static_cast<float>(s.y + s.h) * toV},
               tint);
  }
  ++stats_.labels;
}

FrameImage SceneRenderer::ReadPixels() const {
  FrameImage image;
  SDL_GetRendererOutputSize(renderer_, &image.width, &image.height);
  image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
  if (image.rgba.empty() ||
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4) != 0) {
    return {};
  }
  return image;
}

}  // namespace kc::sdl
