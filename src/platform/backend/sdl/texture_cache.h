#pragma once
// Pictures as textures of one SDL renderer, each file decoded once. A file that
// cannot be read is reported once and then drawn as nothing. Sprites are looked up
// by identity first, so a frame does not rebuild and hash every picture's path.
#include <string>
#include <unordered_map>

#include "platform/backend/sdl/sdl_handles.h"
#include "platform/render/sprite.h"

namespace kc {
class Assets;
class Log;
}

namespace kc::sdl {

class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

  // The texture of a sprite's picture (under the asset folder of `assets`); null
  // (with one warning naming its path) when it cannot be decoded or uploaded.
  SDL_Texture* Get(const SpritePtr& sprite, const Assets& assets, Log& log);
  // The texture of a sprite asked for before through Get or Has, without touching
  // its shared owner; null when it was not, or when its picture failed.
  SDL_Texture* Known(const Sprite* sprite);
  // Decodes the PNG at `fullPath` ahead of its first use; says nothing when it
  // cannot, leaving that to the use.
  void Prepare(const std::string& fullPath);
  // Whether the sprite's picture has a texture already (its first use decodes
  // nothing).
  bool Has(const SpritePtr& sprite, const Assets& assets);

 private:
  SDL_Texture* Get(const std::string& fullPath, const std::string& shownPath, Log& log);

  SDL_Renderer* renderer_;
  std::unordered_map<std::string, TexturePtr> textures_;  // null once a file has failed
  // Each sprite holds on to its record, so no other sprite can take its address.
  struct SpriteEntry {
    SpritePtr sprite;
    SDL_Texture* texture;
  };
  std::unordered_map<const Sprite*, SpriteEntry> bySprite_;
  const Sprite* lastSprite_ = nullptr;  // the last one asked for (held in bySprite_)
  SDL_Texture* lastTexture_ = nullptr;
};

}  // namespace kc::sdl
