/*
 * Chooses a decoder by the file's extension and has it fill a new clip. DecodeClipFile settles the
 * format before it reads the disk, then passes the bytes to DecodeClipMemory, which names the clip
 * and puts the path in front of a decoder's fault.
 */
#include "platform/audio/clip_decoder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/audio/ogg_vorbis_decoder.h"
#include "platform/audio/wav_decoder.h"
#include "platform/core/file_io.h"

namespace kc {
namespace {

std::string LowerCase(std::string text) {
  // The cast matters: tolower is undefined for the negative values a plain char can hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Extension(const std::string& path) {
  return std::filesystem::path(path).extension().string();
}

}  // namespace

// NaN, which damaged data can hold, is silence.
std::int16_t FloatToSample(float value) {
  // The clamp below would let NaN through, and lround has no defined result for it.
  if (std::isnan(value)) return 0;
  // Scaling by 32767 keeps both ends within 16 bits: 1 gives 32767, -1 gives -32767, and 0.5 gives
  // 16384, as lround rounds halves away from zero.
  return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

std::optional<ClipFormat> ClipFormatForPath(const std::string& path) {
  const std::string extension = LowerCase(Extension(path));
  if (extension == ".wav") return ClipFormat::Wav;
  if (extension == ".ogg") return ClipFormat::OggVorbis;
  return std::nullopt;
}

DecodeResult DecodeClipFile(const std::string& path) {
  const std::optional<ClipFormat> format = ClipFormatForPath(path);
  if (!format) {
    const std::string extension = Extension(path);
    const std::string what = extension.empty() ? "no file extension"
                                               : "unsupported sound file type '" + extension + "'";
    return {nullptr, path + ": " + what + " (expected .wav or .ogg)"};
  }

  // Sound files are small; the limit only stops a path that names something endless.
  constexpr std::size_t kMaxSoundFileBytes = 64u << 20;
  const FileRead file = ReadRegularFile(path, kMaxSoundFileBytes);
  if (file.status == FileRead::Status::Missing) return {nullptr, path + ": no such file"};
  if (!file.Ok()) return {nullptr, path + ": cannot read: " + file.error};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.bytes.data());
  // No decoding mode is passed, so the default Whole applies and even long music read this way is
  // fully decoded.
  return DecodeClipMemory(path, bytes, file.bytes.size(), *format);
}

DecodeResult DecodeClipMemory(const std::string& path, const std::uint8_t* data,
                              std::size_t size, ClipFormat format, ClipDecoding decoding) {
  if (size == 0) return {nullptr, path + ": empty file"};
  auto clip = std::make_shared<SoundClip>();
  clip->name = std::filesystem::path(path).stem().string();
  // On a fault the clip may be partly filled; it is dropped here and the caller gets only the
  // message.
  const clips::Fault fault = format == ClipFormat::Wav ? clips::DecodeWav(data, size, *clip)
                                                       : clips::DecodeVorbis(data, size, *clip, decoding);
  if (!fault.empty()) return {nullptr, path + ": " + fault};
  return {std::move(clip), {}};
}

}  // namespace kc
