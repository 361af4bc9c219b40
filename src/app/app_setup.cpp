/*
 * Settles where the game reads and writes, and where it starts. The configuration comes from the
 * parsed options, with the environment consulted only when they name no data folder. Checking that
 * folder needs an engine already built, because a failure goes to its log and its notices. Finding
 * the first scene needs only the assets folder, and hands its failure back as text.
 */
#include "app/app_setup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/assets/asset_path.h"
#include "platform/assets/json_text.h"
#include "platform/core/file_io.h"

namespace kc::app {

std::string DefaultDataDir() {
  // A variable that is set but empty counts as unset. With neither one usable, the folder is
  // relative to the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/kidcards";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/kidcards";
  return "kidcards-data";
}

EngineConfig MakeEngineConfig(const Options& options) {
  EngineConfig config;
  // Passed on as it stands: an empty assetsDir is not searched for here, so the search has to come
  // first.
  config.assetsDir = options.assetsDir;
  config.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  config.screen.width = options.screenWidth;
  config.screen.height = options.screenHeight;
  config.screen.safeArea = {options.safeArea.x, options.safeArea.y, options.safeArea.w, options.safeArea.h};
  config.seed = options.seed;
  config.echoLog = true;
  return config;
}

void CheckDataFolderWritable(Engine& engine, const std::string& dataDir) {
  namespace fs = std::filesystem;
  // The overloads taking an error code report a failure here instead of throwing.
  std::error_code error;
  fs::create_directories(dataDir, error);
  std::string why = error ? "cannot create it: " + error.message() : "";
  if (why.empty()) {
    const fs::path probe = fs::path(dataDir) / ".write-check";
    std::FILE* file = std::fopen(probe.string().c_str(), "wb");
    const bool written = file && std::fputs("ok", file) >= 0;
    // The text may sit in the stream's buffer until the close, so a full disk can show only here;
    // both results count.
    const bool closed = file && std::fclose(file) == 0;
    if (!written || !closed) why = "cannot write a file in it: " + std::error_code(errno, std::generic_category()).message();
    // The verdict is already in `why`, so a failed removal changes nothing.
    fs::remove(probe, error);
  }
  if (why.empty()) return;
  engine.GetLog().Error("data folder " + dataDir + ": " + why);
  engine.GetNotices().Note("The game cannot write to its folder " + dataDir +
                           ": settings and your own decks are not kept.");
}

std::string FirstSceneName(const std::string& assetsDir, std::string& error) {
  const std::string path = assetsDir + "/game.json";
  // A small file; the limit only stops a path that names a device.
  constexpr std::size_t kMaxDescriptionBytes = 1u << 20;
  const FileRead read = ReadRegularFile(path, kMaxDescriptionBytes);
  if (!read.Ok()) {
    error = path + ": cannot read the game's description";
    return "";
  }
  nlohmann::json j;
  std::string parseError;
  // The order matters: the key is looked up only once the text has parsed as an object that
  // contains it.
  if (!ParseJsonText(read.bytes, path, j, parseError) || !j.is_object() || !j.contains("firstScene") ||
      !j["firstScene"].is_string()) {
    error = path + ": expected { \"firstScene\": \"<scene name>\" }";
    return "";
  }
  const std::string name = j["firstScene"].get<std::string>();
  // The name becomes part of a path below, so it is checked before it is joined.
  if (!IsPlainName(name)) {
    error = path + ": \"firstScene\" must be a plain scene name";
    return "";
  }
  // Checked before the engine exists, so a wrong name is reported once, in one line.
  const std::string scenePath = assetsDir + "/scenes/" + name + ".json";
  if (!IsRegularFile(scenePath)) {
    error = path + ": \"firstScene\" names \"" + name + "\", but " + scenePath + " cannot be read";
    return "";
  }
  return name;
}

}  // namespace kc::app
