#pragma once
// One file to pass a deck on: a zip of the deck's folder (deck.json, pictures/,
// sounds/). Unpacking treats the file as a stranger's: every entry must be a plain
// file inside the deck's folder (no "..", no absolute path, no link), and the
// entries' number, sizes and compression ratios have limits, so no pack can fill
// the disk or write outside the data folder.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kc::decks {

struct PackLimits {
  std::size_t maxEntries = 2000;
  std::uint64_t maxEntryBytes = 64ull << 20;
  std::uint64_t maxTotalBytes = 512ull << 20;
  // Pictures and clips are compressed already; text compresses well but is small.
  double maxRatio = 100;
  std::uint64_t ratioFreeBytes = 1ull << 20;  // entries this small may compress better
};

// Writes the deck folder's files into `packFile`; "" or the problem.
std::string ExportDeck(const std::string& deckFolder, const std::string& packFile);

struct UnpackResult {
  std::vector<std::string> problems;  // each names the pack and the entry
  bool ok = false;
};

// Unpacks `packFile` into `folder`, which must not exist yet or be empty; on a
// refusal nothing is left of it. Every file is written whole and synced.
UnpackResult UnpackDeck(const std::string& packFile, const std::string& folder, const PackLimits& limits = {});
// The same for a pack held in memory (one the browser handed over); `label` names it in the problems.
UnpackResult UnpackDeckBytes(std::string_view bytes, const std::string& label, const std::string& folder,
                             const PackLimits& limits = {});

}  // namespace kc::decks
