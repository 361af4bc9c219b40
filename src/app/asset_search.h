#pragma once
// Where the game's content is when --assets does not say: a build tree keeps it
// next to the executable, an installed game under the prefix's share/kidcards,
// wherever that prefix was unpacked.
#include <string>
#include <vector>

namespace kc::app {

// The folders looked at, in order, for an executable in `executableDir`.
std::vector<std::string> AssetFolderCandidates(const std::string& executableDir);

// The first candidate that holds a game.json; empty with `error` naming every
// folder looked at when none does.
std::string FindAssetsDir(const std::string& executableDir, std::string& error);

// The folder of the running executable (from /proc/self/exe, else `argv0`).
std::string ExecutableDir(const char* argv0);

}  // namespace kc::app
