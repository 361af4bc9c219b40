#pragma once
// Font files read once, and their glyph atlases by pixel size. Sizes are rounded up
// to a few steps per octave, so a label whose scale is tweened draws from one atlas
// (scaled a little) instead of baking a new one every frame.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/font_atlas.h"

namespace kc {
class Log;
}

namespace kc::sdl {

// The atlas size that draws lines `linePixels` high: the next step at or above it,
// from 8 up to 256 pixels (bigger text is scaled up from 256).
int BakedPixelHeight(float linePixels);

class FontCache {
 public:
  explicit FontCache(SDL_Renderer* renderer) : renderer_(renderer) {}

  // Null (with one warning naming `shownPath`) when the file cannot be read as a font.
  FontAtlas* Atlas(const std::string& fullPath, const std::string& shownPath, float linePixels, Log& log);

 private:
  struct FontFile {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    std::map<int, std::unique_ptr<FontAtlas>> atlases;  // by pixel height
  };
  static std::unique_ptr<FontFile> Read(const std::string& fullPath, std::string& error);

  SDL_Renderer* renderer_;
  std::unordered_map<std::string, std::unique_ptr<FontFile>> fonts_;  // null once a file has failed
};

}  // namespace kc::sdl
