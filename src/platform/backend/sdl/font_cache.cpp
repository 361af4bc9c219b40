#include "platform/backend/sdl/font_cache.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"

namespace kc::sdl {

namespace {
constexpr int kSmallestBake = 8;
constexpr int kLargestBake = 256;
constexpr int kStepsPerOctave = 4;

unsigned ReadBigEndian(const std::vector<unsigned char>& d, std::size_t at, int bytes) {
  unsigned v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | d[at + static_cast<std::size_t>(i)];
  return v;
}

// stb_truetype trusts the file's table directory; check it lies inside the file, so
// a damaged or mislabelled file is refused instead of read past its end.
bool HasSoundTableDirectory(const std::vector<unsigned char>& d) {
  if (d.size() < 12) return false;
  const unsigned version = ReadBigEndian(d, 0, 4);
  if (version != 0x00010000u && version != 0x74727565u /* "true" */ && version != 0x4F54544Fu /* "OTTO" */)
    return false;
  const std::size_t tables = ReadBigEndian(d, 4, 2);
  if (d.size() < 12 + 16 * tables) return false;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t entry = 12 + 16 * i;
    const std::size_t offset = ReadBigEndian(d, entry + 8, 4), length = ReadBigEndian(d, entry + 12, 4);
    if (offset > d.size() || length > d.size() - offset) return false;
  }
  return true;
}

}  // namespace

int BakedPixelHeight(float linePixels) {
  for (int step = 0;; ++step) {
    const int size = static_cast<int>(std::lround(kSmallestBake * std::exp2(static_cast<double>(step) / kStepsPerOctave)));
    if (size >= kLargestBake) return kLargestBake;
    if (static_cast<float>(size) >= linePixels) return size;
  }
}

std::unique_ptr<FontCache::FontFile> FontCache::Read(const std::string& fullPath, std::string& error) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    error = "cannot read the font file";
    return nullptr;
  }
  auto file = std::make_unique<FontFile>();
  file->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!HasSoundTableDirectory(file->data) || !stbtt_InitFont(&file->info, file->data.data(), 0)) {
    error = "not a TrueType font";
    return nullptr;
  }
  return file;
}

FontAtlas* FontCache::Atlas(const std::string& fullPath, const std::string& shownPath, float linePixels, Log& log) {
  auto it = fonts_.find(fullPath);
  if (it == fonts_.end()) {
    std::string error;
    auto file = Read(fullPath, error);
    if (!file) log.Warning(shownPath + ": " + error + "; text in it is not drawn");
    it = fonts_.emplace(fullPath, std::move(file)).first;
  }
  FontFile* file = it->second.get();
  if (!file) return nullptr;
  const int size = BakedPixelHeight(linePixels);
  auto& atlas = file->atlases[size];
  if (!atlas) atlas = std::make_unique<FontAtlas>(renderer_, file->info, size);
  return atlas.get();
}

}  // namespace kc::sdl
