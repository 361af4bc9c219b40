// Any bytes as a whole own deck folder, read the way the game and the tool read
// one: the category board's deck list, the files a scene preloads, and the deck
// check. The input is deck.json, then any number of files of the folder, each
// after a line "==> pictures/a.png <==" naming it (pictures and sounds are
// looked at as the game does, not decoded here: they have targets of their own).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "cards/deck_catalog.h"
#include "content_work.h"
#include "own_decks/deck_folder_check.h"
#include "platform/assets/asset_path.h"
#include "platform/assets/scene_files.h"
#include "platform/core/engine.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// deck.json first, then each "==> name <==" file.
void WriteFolder(std::string_view input, const fs::path& folder) {
  static constexpr std::string_view kOpen = "\n==> ", kClose = " <==\n";
  std::string name = "deck.json";
  for (;;) {
    const std::size_t next = input.find(kOpen);
    WriteFile(folder / name, input.substr(0, next));
    if (next == std::string_view::npos) return;
    input.remove_prefix(next + kOpen.size());
    const std::size_t close = input.find(kClose);
    if (close == std::string_view::npos) return;
    name = std::string(input.substr(0, close));
    input.remove_prefix(close + kClose.size());
    // Only names inside the folder: the target tests reading, not this split.
    if (!kc::SafeRelativePath(name) || name.size() > 100) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path decks = FuzzWorkDir() / "data" / "decks";
  fs::remove_all(decks);
  WriteFolder(std::string_view(reinterpret_cast<const char*>(data), size), decks / "fuzz");

  ContentEngine content;
  kc::Engine& engine = content.engine;
  (void)kc::FilesOfScene(engine.GetAssets(), "main");
  for (const DeckListing& listing : ListDecks(engine))
    if (!listing.deck) std::abort();

  const kc::decks::CheckReport report = kc::decks::CheckDeckFolder(ShippedJsonCopy(), decks.string(), "fuzz");
  for (const std::string& problem : report.problems)
    if (problem.empty() || problem.find('\n') != std::string::npos) std::abort();
  if (report.usable != (report.playable > 0) || report.playable > report.cards) std::abort();
  return 0;
}
