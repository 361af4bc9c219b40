#pragma once
// The windowed game inside a browser page: one RunOneFrame() per animation frame,
// the page being hidden as the app going to the background, and every settings
// save copied to the browser's storage.
#include <memory>
#include <vector>

#include "app/command_line.h"
#include "app/input_script.h"
#include "app/windowed_runner.h"

namespace kc {
class Engine;
}
namespace kc::sdl {
class GameWindow;
}

namespace kc::app {

// Hands the game to the browser's animation frames and returns at once; the game
// then lives as long as the page. Its start is spread over the first animation
// frames, one long piece each (the engine and its first scene, then the sound
// device), so the page answers in between; with no engine, having said why, it
// stops. Its sound starts with the first tap or click.
void RunInBrowser(std::unique_ptr<sdl::GameWindow> window, EngineStarter startEngine, const Screen& screen,
                  const Options& options, std::vector<ScriptEvent> script);

}  // namespace kc::app
