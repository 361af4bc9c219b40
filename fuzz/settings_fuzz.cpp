// The stored settings file with any contents: reading keeps the game going, and
// the save that follows (which moves a damaged file aside) succeeds.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/store/stored_settings.h"

namespace {

namespace fs = std::filesystem;

// In memory where the machine has it: every input is written, read and saved.
const fs::path& DataDir() {
  static const fs::path dir = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("kidcards-settings-fuzz-" + std::to_string(::getpid()));
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fs::remove_all(DataDir());
  fs::create_directories(DataDir());
  {
    std::ofstream out(DataDir() / "settings.json", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  kc::Log log;
  log.SetEchoToStderr(false);
  kc::StoredSettings settings(DataDir().string(), log, nullptr);
  const int music = settings.GetInt("music", 1);
  const std::string deck = settings.GetString("deck");
  if (!settings.Save()) std::abort();

  kc::StoredSettings again(DataDir().string(), log, nullptr);
  if (again.GetInt("music", 1) != music) std::abort();
  // Bytes that are not UTF-8 are saved as replacement characters, by design, so
  // only plain ASCII must come back byte for byte.
  bool ascii = true;
  for (unsigned char c : deck) ascii = ascii && c < 0x80;
  if (ascii && again.GetString("deck") != deck) std::abort();
  return 0;
}
