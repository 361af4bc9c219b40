// The set-up of the targets that read content files as the game does: a folder of
// the fuzzing process's own for what a target writes (in memory where /dev/shm is
// there), the shipped JSON files copied into it once, and an engine on that copy
// with the game's components. Pictures and sounds are left out of the copy: they
// have targets of their own, so naming one is a missing file.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/game_registry.h"
#include "platform/core/engine.h"

inline const std::filesystem::path& FuzzWorkDir() {
  namespace fs = std::filesystem;
  static const fs::path dir = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("kidcards-fuzz-" + std::to_string(::getpid()));
  }();
  return dir;
}

inline const std::string& ShippedJsonCopy() {
  namespace fs = std::filesystem;
  static const std::string dir = [] {
    const fs::path shipped = KC_ASSETS_DIR, copy = FuzzWorkDir() / "assets";
    for (const auto& entry : fs::recursive_directory_iterator(shipped)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      const fs::path to = copy / fs::relative(entry.path(), shipped);
      fs::create_directories(to.parent_path());
      fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
    }
    return copy.string();
  }();
  return dir;
}

// A fresh engine on the copy, its data folder in the work folder and its log quiet.
struct ContentEngine {
  ContentEngine() : engine(Config()) { kc::RegisterGameComponents(engine.Registry()); }
  static kc::EngineConfig Config() {
    kc::EngineConfig config;
    config.assetsDir = ShippedJsonCopy();
    config.dataDir = (FuzzWorkDir() / "data").string();
    config.echoLog = false;
    return config;
  }
  kc::Engine engine;
};
