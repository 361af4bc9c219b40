// Any bytes as a parent's photo (JPEG with its EXIF orientation, or PNG): made
// into a card picture or refused with a reason; a made one is a PNG of the card's
// size.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "own_decks/card_picture.h"

namespace {

namespace fs = std::filesystem;

const fs::path& WorkDir() {
  static const fs::path dir = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path made = base / ("kidcards-picture-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(made);
    return made;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int orientation = kc::decks::ExifOrientation(data, size);
  if (orientation < 1 || orientation > 8) std::abort();
  const fs::path photo = WorkDir() / "photo.jpg", card = WorkDir() / "card.png";
  {
    std::ofstream out(photo, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::error_code ec;
  fs::remove(card, ec);
  std::string error;
  const bool made = kc::decks::MakeCardPicture(photo.string(), card.string(), error);
  if (made == !error.empty() || made != fs::exists(card)) std::abort();
  return 0;
}
