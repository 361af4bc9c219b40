#pragma once
// Turns parsed options into a running engine: the engine's configuration, the
// per-user data folder, the game's components and the first scene.
#include <memory>
#include <string>

#include "app/command_line.h"
#include "platform/core/engine.h"

namespace kc::app {

// Where stored settings live when --data-dir is not given.
std::string DefaultDataDir();

EngineConfig MakeEngineConfig(const Options& options);

// The scene named by the asset folder's game.json ("firstScene"); empty with
// `error` set when that file is missing or wrong, or names a scene without a file.
std::string FirstSceneName(const std::string& assetsDir, std::string& error);

}  // namespace kc::app
