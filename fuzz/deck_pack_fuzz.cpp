// Any bytes as a deck pack someone passed on, unpacked from memory as the web
// corner does: refused with lines naming the pack, or unpacked wholly inside its
// folder; its deck.json is then read as the tool reads it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "own_decks/deck_file.h"
#include "own_decks/deck_folder.h"
#include "own_decks/deck_pack.h"

namespace {

namespace fs = std::filesystem;

const fs::path& WorkDir() {
  static const fs::path dir = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("kidcards-pack-fuzz-" + std::to_string(::getpid()));
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fs::remove_all(WorkDir());
  fs::create_directories(WorkDir());
  const fs::path folder = WorkDir() / "deck";
  // Small limits, so an input cannot make the run write hundreds of megabytes.
  kc::decks::PackLimits limits;
  limits.maxEntryBytes = 1 << 20;
  limits.maxTotalBytes = 4 << 20;
  const kc::decks::UnpackResult result = kc::decks::UnpackDeckBytes(
      std::string_view(reinterpret_cast<const char*>(data), size), "pack.zip", folder.string(), limits);
  if (result.ok != result.problems.empty()) std::abort();
  for (const std::string& problem : result.problems)
    if (problem.rfind("pack.zip: ", 0) != 0) std::abort();
  if (!result.ok) {
    if (fs::exists(folder)) std::abort();  // a refused pack leaves nothing
    return 0;
  }
  // Nothing was written beside the deck's folder.
  for (const auto& entry : fs::directory_iterator(WorkDir()))
    if (entry.path() != folder) std::abort();
  nlohmann::json deck;
  std::string error;
  if (!kc::decks::ReadDeckFile((folder / kc::decks::kDeckFileName).string(), deck, error) && error.empty())
    std::abort();
  return 0;
}
