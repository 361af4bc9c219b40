#include "corner/card_editor_wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/file_io.h"

namespace kc::corner {
namespace {

// Lowest byte first: 0x1234 in two bytes becomes 0x34, 0x12.
void PutLittle(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool WriteMonoWav(const std::string& path, const std::vector<float>& mono, int sampleRate, std::string& error) {
  if (sampleRate <= 0) {
    error = "the recording has no sample rate";
    return false;
  }
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(mono.size() * 2);
  std::string bytes;
  bytes.reserve(44 + dataBytes);
  bytes += "RIFF";
  PutLittle(bytes, 36 + dataBytes, 4);
  bytes += "WAVEfmt ";
  PutLittle(bytes, 16, 4);  // the format chunk's size
  PutLittle(bytes, 1, 2);   // PCM
  PutLittle(bytes, 1, 2);   // one channel
  PutLittle(bytes, static_cast<std::uint32_t>(sampleRate), 4);
  PutLittle(bytes, static_cast<std::uint32_t>(sampleRate) * 2, 4);  // bytes a second
  PutLittle(bytes, 2, 2);                                           // bytes a frame
  PutLittle(bytes, 16, 2);                                          // bits a sample
  bytes += "data";
  PutLittle(bytes, dataBytes, 4);
  for (float s : mono) {
    const auto value = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    PutLittle(bytes, static_cast<std::uint16_t>(value), 2);
  }

  // Every write and the close are checked: a short scratch file must not become a card's clip.
  std::string why;
  if (!WriteWholeFile(path, bytes, why)) {
    error = "cannot be written in full: " + why;
    return false;
  }
  return true;
}

}  // namespace kc::corner
