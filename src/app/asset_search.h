#pragma once
// Where the game's content is when --assets does not say: a build tree keeps it
// next to the executable, an installed game under the prefix's share/kidcards,
// wherever that prefix was unpacked.
#include <string>

namespace kc::app {

// The first of `executableDir`/assets and `executableDir`/../share/kidcards that
// holds a game.json; empty with `error` naming both when neither does.
std::string FindAssetsDir(const std::string& executableDir, std::string& error);

// The folder of the running executable (from /proc/self/exe, else `argv0`).
std::string ExecutableDir(const char* argv0);

}  // namespace kc::app
