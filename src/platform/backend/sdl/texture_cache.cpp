#include "platform/backend/sdl/texture_cache.h"

#include <stb_image.h>

#include "platform/assets/assets.h"
#include "platform/core/log.h"

namespace kc::sdl {

namespace {

struct StbiFree {
  void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};

TexturePtr LoadTexture(SDL_Renderer* renderer, const std::string& fullPath, std::string& error) {
  int w = 0, h = 0, channels = 0;
  std::unique_ptr<unsigned char, StbiFree> pixels(stbi_load(fullPath.c_str(), &w, &h, &channels, 4));
  if (!pixels) {
    error = std::string("cannot decode the picture (") + stbi_failure_reason() + ")";
    return nullptr;
  }
  TexturePtr texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h));
  if (!texture || SDL_UpdateTexture(texture.get(), nullptr, pixels.get(), w * 4) != 0) {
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
  return (textures_[fullPath] = std::move(texture)).get();
}

void TextureCache::Prepare(const std::string& fullPath) {
  if (textures_.count(fullPath)) return;
  std::string error;
  if (TexturePtr texture = LoadTexture(renderer_, fullPath, error)) textures_[fullPath] = std::move(texture);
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
