#pragma once
// Pictures as textures of one SDL renderer, each file decoded once. A file that
// cannot be read is reported once and then drawn as nothing.
#include <string>
#include <unordered_map>

#include "platform/backend/sdl/sdl_handles.h"

namespace kc {
class Log;
}

namespace kc::sdl {

class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

  // The texture of the PNG at `fullPath`; null (with one warning naming `shownPath`)
  // when it cannot be decoded or uploaded.
  SDL_Texture* Get(const std::string& fullPath, const std::string& shownPath, Log& log);

 private:
  SDL_Renderer* renderer_;
  std::unordered_map<std::string, TexturePtr> textures_;  // null once a file has failed
};

}  // namespace kc::sdl
