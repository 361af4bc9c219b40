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

// Tries to write in the data folder (making it first, as a save would) and, when it
// cannot, tells the grown-ups on the screen and the log why: nothing they set or
// make would be kept.
void CheckDataFolderWritable(Engine& engine, const std::string& dataDir);

// The scene named by the asset folder's game.json ("firstScene"); empty with
// `error` set when that file is missing or wrong, or names a scene without a file.
std::string FirstSceneName(const std::string& assetsDir, std::string& error);

}  // namespace kc::app
