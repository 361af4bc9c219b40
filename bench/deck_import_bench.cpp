// Importing a folder of 50 phone-sized photos (4032 x 3024 JPEGs, about the size
// a phone camera writes) into an own deck, the offline voice speaking every name
// and question. Reports the time of one whole import and the deck's size on disk.
//
//   build/release/kidcards_bench --benchmark_filter=ImportPhonePhotos
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "own_decks/folder_import.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 50, kWidth = 4032, kHeight = 3024;

// Soft gradients with a little grain: compresses like a photo, not like a flat colour.
void WritePhoto(const fs::path& path, int seed) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
  std::mt19937 random(static_cast<std::uint32_t>(seed));
  std::uniform_int_distribution<int> grain(-6, 6);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      unsigned char* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
      const double u = static_cast<double>(x) / kWidth, v = static_cast<double>(y) / kHeight;
      p[0] = static_cast<unsigned char>(std::clamp(128 + 100 * std::sin(6 * u + seed) + grain(random), 0.0, 255.0));
      p[1] = static_cast<unsigned char>(std::clamp(128 + 100 * std::cos(5 * v + seed) + grain(random), 0.0, 255.0));
      p[2] = static_cast<unsigned char>(std::clamp(128 + 100 * std::sin(4 * (u + v)) + grain(random), 0.0, 255.0));
    }
  stbi_write_jpg(path.c_str(), kWidth, kHeight, 3, rgb.data(), 90);
}

std::uintmax_t FolderBytes(const fs::path& folder) {
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) bytes += entry.file_size();
  return bytes;
}

void BM_ImportPhonePhotos(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("kidcards_import_bench_" + std::to_string(::getpid()));
  const fs::path photos = root / "photos";
  fs::create_directories(photos);
  for (int i = 0; i < kPhotos; ++i) WritePhoto(photos / ("photo_" + std::to_string(i) + ".jpg"), i);
  const std::uintmax_t photoBytes = FolderBytes(photos);
  std::uintmax_t deckBytes = 0;
  int run = 0;
  for (auto _ : state) {
    kc::decks::ImportRequest request;
    request.folder = photos.string();
    request.name = "photos-" + std::to_string(run++);
    request.dataDir = (root / "data").string();
    request.assetsDir = "assets";
    const kc::decks::ImportResult result = kc::decks::ImportFolder(request);
    if (!result.made) state.SkipWithError("the import failed");
    deckBytes = FolderBytes(root / "data" / "decks" / request.name);
  }
  state.counters["photo_MB"] = static_cast<double>(photoBytes) / 1e6;
  state.counters["deck_MB"] = static_cast<double>(deckBytes) / 1e6;
  fs::remove_all(root);
}
BENCHMARK(BM_ImportPhonePhotos)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
