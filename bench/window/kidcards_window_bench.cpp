// kidcards on the benchmarks' busy workload (busy_scene.h) in a real 1080x1920
// window through SDL's "opengl" renderer without vsync: the same window, picture,
// fixed step and timing as the floor (floor_bench.cpp), so their figures compare.
// A frame's time is the engine's whole Step, then the drawing, up to the present;
// the drawing's share is printed too.
//
//   build/release/kidcards_window_bench [ASSETS_DIR [SPRITES]]   (default: assets 2000)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../busy_scene.h"
#include "frame_timer.h"
#include "platform/assets/assets.h"
#include "platform/backend/sdl/scene_renderer.h"
#include "platform/core/engine.h"

int main(int argc, char** argv) {
  using namespace kc;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  // Naming a driver turns SDL's batching of draw calls off unless it is asked for;
  // the game names none and so has it on.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "kidcards_window_bench: %s\n", SDL_GetError());
    return 2;
  }
  SDL_Window* window = SDL_CreateWindow("kidcards", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        bench::kWindowWidth, bench::kWindowHeight, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "kidcards_window_bench: %s\n", SDL_GetError());
    return 2;
  }
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer, &info);

  int result = 0;
  {
    EngineConfig config;
    config.assetsDir = argc > 1 ? argv[1] : "assets";
    config.dataDir = (std::filesystem::temp_directory_path() / "kidcards-window-bench").string();
    config.echoLog = false;
    SDL_GetRendererOutputSize(renderer, &config.screen.width, &config.screen.height);
    Engine engine(config);
    std::string error;
    const SpritePtr picture = engine.GetAssets().LoadSprite("pictures/count_marker.png", bench::kPixelsPerUnit, {0.5f, 0.5f}, error);
    if (!picture) {
      std::fprintf(stderr, "kidcards_window_bench: %s (pass the assets folder as the argument)\n", error.c_str());
      result = 2;
    } else {
      const int sprites = bench::SpritesArgument(argc, argv, bench::kBusyObjects);
      const int timedFrames = bench::TimedFrames(sprites);
      bench::Picker& picker = bench::BuildBusyScene(engine, picture, sprites);
      // The frame's drawing is run here, right after the engine's Step (where the
      // engine would run it, with no audio output to follow), so it is timed apart.
      sdl::SceneRenderer sceneRenderer(renderer);
      bench::FrameTimer timer(timedFrames), drawing(timedFrames), whole(timedFrames);
      for (int frame = 0; frame < bench::kWarmUpFrames + timedFrames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        timer.Start();
        whole.Start();
        engine.Step(bench::kFrameStep);
        drawing.Start();
        sceneRenderer.Render(engine);
        if (frame >= bench::kWarmUpFrames) {
          timer.Stop();
          drawing.Stop();
        }
        SDL_RenderPresent(renderer);
        if (frame >= bench::kWarmUpFrames) whole.Stop();
      }
      std::printf("kidcards renderer: %s, %dx%d, %d sprites, drawn in the last frame: %d, frames whose ray hit: %d\n",
                  info.name, config.screen.width, config.screen.height, sprites, sceneRenderer.LastFrame().sprites,
                  picker.Hits());
      timer.Print("kidcards");
      drawing.Print("kidcards, of which drawing");
      whole.Print("kidcards", "with present");
      bench::PrintResidentMemory("kidcards");
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return result;
}
