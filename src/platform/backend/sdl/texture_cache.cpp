/*
 * Finds the texture for a picture and decodes only what is not stored yet. The path map owns the
 * textures, while the sprite map and the one-sprite memo hold plain pointers to them; these stay
 * valid because no entry is removed or overwritten while the cache lives. Get for a sprite tries
 * the memo, then the sprite map, then the path map, and loads the file when all three miss.
 */
#include "platform/backend/sdl/texture_cache.h"

#include "platform/assets/assets.h"
#include "platform/assets/png_picture.h"
#include "platform/core/file_io.h"
#include "platform/core/log.h"

namespace kc::sdl {

namespace {

// Pictures were checked to be PNG files when they were loaded; this reads the file
// again, so it is just as careful.
constexpr std::size_t kMaxPictureBytes = 64u << 20;

TexturePtr LoadTexture(SDL_Renderer* renderer, const std::string& fullPath, std::string& error) {
  FileRead file = ReadRegularFile(fullPath, kMaxPictureBytes);
  if (!file.Ok()) {
    error = file.status == FileRead::Status::Missing ? "file not found" : "cannot read: " + file.error;
    return nullptr;
  }
  RgbaPicture picture;
  if (!DecodePng(file.bytes, picture, error)) return nullptr;
  const int w = picture.width, h = picture.height;
  TexturePtr texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h));
  // Rows are packed at four bytes a pixel, so a picture 100 wide has a pitch of 400. The null test
  // comes first, so no upload is tried without a texture.
  if (!texture || SDL_UpdateTexture(texture.get(), nullptr, picture.pixels.get(), w * 4) != 0) {
    error = SdlError("cannot make its texture");
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  // Sprites are drawn at every size the layout asks for; nearest-pixel scaling would
  // make them look jagged.
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  return texture;
}

}  // namespace

SDL_Texture* TextureCache::Get(const std::string& fullPath, const std::string& shownPath, Log& log) {
  if (auto it = textures_.find(fullPath); it != textures_.end()) return it->second.get();
  std::string error;
  TexturePtr texture = LoadTexture(renderer_, fullPath, error);
  if (!texture) log.Warning(shownPath + ": " + error + "; it is not drawn");
  // A failure is stored as null too, so the next request for this path neither decodes nor warns
  // again.
  return (textures_[fullPath] = std::move(texture)).get();
}

void TextureCache::Prepare(const std::string& fullPath) {
  if (textures_.count(fullPath)) return;
  std::string error;
  // A failure leaves no entry, so the later Get tries the file again and gives the warning.
  if (TexturePtr texture = LoadTexture(renderer_, fullPath, error)) textures_[fullPath] = std::move(texture);
}

bool TextureCache::Has(const SpritePtr& sprite, const Assets& assets) {
  if (bySprite_.count(sprite.get())) return true;
  auto it = textures_.find(assets.FullPath(sprite->path));
  // A picture that failed in Get has a null entry and counts as present, since using it decodes
  // nothing.
  if (it == textures_.end()) return false;
  bySprite_.emplace(sprite.get(), SpriteEntry{sprite, it->second.get()});
  return true;
}

SDL_Texture* TextureCache::Known(const Sprite* sprite) {
  if (sprite == lastSprite_) return lastTexture_;
  auto it = bySprite_.find(sprite);
  // A miss leaves the memo alone: keeping null for this sprite would make a later Get return it
  // without loading the picture.
  if (it == bySprite_.end()) return nullptr;
  lastSprite_ = sprite;
  lastTexture_ = it->second.texture;
  return lastTexture_;
}

SDL_Texture* TextureCache::Get(const SpritePtr& sprite, const Assets& assets, Log& log) {
  // Views drawn one after another often show the same picture.
  if (sprite.get() == lastSprite_) return lastTexture_;
  auto it = bySprite_.find(sprite.get());
  if (it == bySprite_.end()) {
    SDL_Texture* texture = Get(assets.FullPath(sprite->path), sprite->path, log);
    it = bySprite_.emplace(sprite.get(), SpriteEntry{sprite, texture}).first;
  }
  lastSprite_ = sprite.get();
  lastTexture_ = it->second.texture;
  return lastTexture_;
}

}  // namespace kc::sdl
