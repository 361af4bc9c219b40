#include "platform/backend/sdl/game_window.h"

#include <algorithm>
#include <cstdlib>

#include "platform/backend/sdl/key_translator.h"
#include "platform/backend/sdl/pointer_translator.h"
#include "platform/backend/sdl/scene_renderer.h"

#ifdef __EMSCRIPTEN__
#include "platform/backend/web/browser_page.h"
#include "platform/backend/web/web_text_input.h"
#endif

namespace kc::sdl {

namespace {

// SDL's video subsystem for the life of a window; SDL counts the starts and stops.
struct VideoSubsystem {
  bool started = false;
  ~VideoSubsystem() {
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// Keeps the window's shape and leaves room for the desktop's title bar and panels.
void FitToDisplay(int& width, int& height) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  const double fit = std::min({1.0, 0.9 * usable.w / width, 0.9 * usable.h / height});
  width = static_cast<int>(width * fit);
  height = static_cast<int>(height * fit);
}

bool IsScreenlessDriver(const std::string& driver) { return driver == "offscreen" || driver == "dummy"; }

}  // namespace

struct GameWindow::Impl {
  VideoSubsystem video;  // first, so it stops last
  WindowPtr window;
  RendererPtr renderer;
  std::unique_ptr<SceneRenderer> scene;
  PointerTranslator pointer;
  std::unique_ptr<KeyTranslator> keys;  // once the video has started
  std::string rendererName;
  bool vsync = false;
  bool minimised = false;
  bool background = false;
  int drawableWidth = 0, drawableHeight = 0;

  void UpdateSizes() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window.get(), &w, &h);
    SDL_GetRendererOutputSize(renderer.get(), &drawableWidth, &drawableHeight);
    pointer.SetSizes(w, h, drawableWidth, drawableHeight);
  }
};

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GameWindow::~GameWindow() = default;

GameWindow::OpenResult GameWindow::Open(const WindowSettings& settings) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const bool driverAsked = asked && *asked;
#if defined(__linux__) && !defined(__ANDROID__)
  // A Linux desktop is reached through X11 or Wayland. With neither named there is
  // none, and probing for one would only add the libraries' own complaints to ours.
  if (!driverAsked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    return {nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set", true};
#endif
  auto impl = std::make_unique<Impl>();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {nullptr, SdlError("SDL cannot start its video"), true};
  impl->video.started = true;
  impl->keys = std::make_unique<KeyTranslator>();

  const char* current = SDL_GetCurrentVideoDriver();
  const std::string driver = current ? current : "";
  const bool screenless = IsScreenlessDriver(driver);
  if (screenless && !driverAsked) return {nullptr, "SDL found only its \"" + driver + "\" video driver", true};

  int width = settings.width, height = settings.height;
  if (!screenless) FitToDisplay(width, height);
  impl->window.reset(SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!impl->window) return {nullptr, SdlError("cannot open the window"), false};

  // Without a screen the GL renderer never finishes a frame (memory grows without
  // bound), so offscreen runs draw in software, and on a plain surface: SDL would
  // otherwise put the software renderer's window surface on a GL texture too.
  if (screenless) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  } else {
    impl->renderer.reset(SDL_CreateRenderer(impl->window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  }
  if (!impl->renderer) impl->renderer.reset(SDL_CreateRenderer(impl->window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!impl->renderer) return {nullptr, SdlError("cannot draw in the window"), false};

  SDL_RendererInfo info{};
  SDL_GetRendererInfo(impl->renderer.get(), &info);
  impl->rendererName = info.name ? info.name : "unknown";
  // The software renderer says it has vsync but presents at once.
  impl->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
  impl->scene = std::make_unique<SceneRenderer>(impl->renderer.get());
  impl->UpdateSizes();
  return {std::unique_ptr<GameWindow>(new GameWindow(std::move(impl))), "", false};
}

int GameWindow::DrawableWidth() const { return impl_->drawableWidth; }
int GameWindow::DrawableHeight() const { return impl_->drawableHeight; }
const std::string& GameWindow::RendererName() const { return impl_->rendererName; }
bool GameWindow::HasVsync() const { return impl_->vsync; }
int GameWindow::RefreshRate() const {
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(impl_->window.get(), &mode) != 0 || mode.refresh_rate <= 0) return 60;
  return mode.refresh_rate;
}
bool GameWindow::InBackground() const { return impl_->minimised || impl_->background; }

void GameWindow::PumpEvents(Engine& engine) {
  const bool wasInBackground = InBackground();
  SDL_Event event;
  std::vector<KeyEvent> keys;
  while (SDL_PollEvent(&event)) {
    if (impl_->keys->Translate(event, keys)) {
      for (const KeyEvent& key : keys) engine.QueueKeyEvent(key);
      keys.clear();
    }
    switch (event.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        engine.Quit(true);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        impl_->background = true;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        impl_->background = false;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) impl_->minimised = true;
        if (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_MAXIMIZED)
          impl_->minimised = false;
        break;
      case SDL_TEXTINPUT:
        engine.QueueTextEvent({TextEvent::Kind::Text, event.text.text});
        break;
      case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_BACKSPACE) engine.QueueTextEvent({TextEvent::Kind::Erase, ""});
        if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
          engine.QueueTextEvent({TextEvent::Kind::Enter, ""});
        break;
      case SDL_DROPFILE:
        if (event.drop.file) engine.QueueDroppedFile(event.drop.file);
        SDL_free(event.drop.file);
        break;
      case SDL_DROPTEXT:
        // Dragged text is no file; SDL hands it over all the same, ours to free.
        SDL_free(event.drop.file);
        break;
      default:
        if (auto pointer = impl_->pointer.Translate(event)) engine.QueuePointerEvent(*pointer);
    }
  }
  // Text input (and with it the on-screen keyboard) only while a field wants it.
  const bool wanted = engine.GetKeyboard().Wanted();
  if (wanted != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (wanted) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  }
  if (InBackground() != wasInBackground) engine.Pause(InBackground());

  // Asked every time rather than trusting resize events: moving to a screen of
  // another pixel density changes the drawable without one.
  impl_->UpdateSizes();
  Screen screen = engine.GetScreen();
  if (screen.width != impl_->drawableWidth || screen.height != impl_->drawableHeight)
    screen.Resize(impl_->drawableWidth, impl_->drawableHeight);
#ifdef __EMSCRIPTEN__
  // A page's notch and home bar come from CSS, and may change without a resize.
  screen.safeArea = web::SafeArea(screen.width, screen.height);
  screen.keyboardHeight = web::KeyboardHeight(screen.height);
#endif
  screen.dpi = Dpi();
  // Unchanged, this is nothing; changed, the layouts hear of it before the next frame.
  engine.SetScreen(screen);
}

float GameWindow::Dpi() const {
#ifdef __EMSCRIPTEN__
  return web::PixelsPerInch();
#else
  // SDL reports the display's density in the desktop's points; the engine works in
  // drawable pixels, which a high-DPI window has more of.
  const int display = SDL_GetWindowDisplayIndex(impl_->window.get());
  float diagonal = 0;
  if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 || !(diagonal > 0))
    return Screen::kDefaultDpi;
  int pointsWide = 0, pointsHigh = 0;
  SDL_GetWindowSize(impl_->window.get(), &pointsWide, &pointsHigh);
  const float pixelsPerPoint =
      pointsWide > 0 ? static_cast<float>(impl_->drawableWidth) / static_cast<float>(pointsWide) : 1.0f;
  return diagonal * pixelsPerPoint;
#endif
}

void GameWindow::WaitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

FrameRenderer& GameWindow::Renderer() { return *impl_->scene; }

bool GameWindow::SaveFrame(const std::string& path, std::string& error) const {
  return WritePng(impl_->scene->ReadPixels(), path, error);
}

void GameWindow::Present() { SDL_RenderPresent(impl_->renderer.get()); }

}  // namespace kc::sdl
