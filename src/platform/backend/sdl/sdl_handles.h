#pragma once
// Owning handles for SDL objects, so every early return frees what was made, and
// the one way we word an SDL failure.
#include <memory>
#include <string>

#include <SDL.h>

namespace kc::sdl {

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;

// "what: SDL's reason".
inline std::string SdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

}  // namespace kc::sdl
