/*
 * Picks the first folder holding a regular game.json, trying the build tree's layout before the
 * installed one.
 */
#include "app/asset_search.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace kc::app {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> AssetFolderCandidates(const std::string& executableDir) {
  const fs::path dir(executableDir);
  // From /opt/kc/bin these are /opt/kc/bin/assets and /opt/kc/share/kidcards. A trailing slash
  // would make parent_path() drop only the slash.
  return {(dir / "assets").string(), (dir.parent_path() / "share" / "kidcards").string()};
}

}  // namespace

std::string FindAssetsDir(const std::string& executableDir, std::string& error) {
  const std::vector<std::string> candidates = AssetFolderCandidates(executableDir);
  for (const std::string& folder : candidates) {
    std::error_code ignored;
    // With an error code, a folder that cannot be examined counts as no match instead of throwing.
    if (fs::is_regular_file(fs::path(folder) / "game.json", ignored)) return folder;
  }
  error = "cannot find the game's assets (looked for game.json in";
  for (std::size_t i = 0; i < candidates.size(); ++i) error += (i == 0 ? " " : " and ") + candidates[i];
  error += "); name their folder with --assets DIR";
  return "";
}

std::string ExecutableDir(const char* argv0) {
  std::error_code failed;
  fs::path self = fs::read_symlink("/proc/self/exe", failed);
  if (failed) self = fs::absolute(fs::path(argv0 ? argv0 : ""), failed);
  return self.parent_path().string();
}

}  // namespace kc::app
