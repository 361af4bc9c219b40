/*
 * Turns the bytes of a RIFF/WAVE file into interleaved 16-bit samples. DecodeWav walks the chunks,
 * has ParseFmtChunk check the format and pick a converter, and notes where the sample data lies.
 * Once both are known it checks the data's size against the format, then runs the converter over
 * each sample. A fault comes back as text, empty meaning success, and the clip is written only
 * after the last check has passed.
 */
#include "platform/audio/wav_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/audio/clip_decoder.h"

namespace kc::clips {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

using SampleConverter = std::int16_t (*)(const std::uint8_t*);

// Wider integer samples keep their top 16 bits; 8-bit samples are unsigned.
std::int16_t FromUnsigned8(const std::uint8_t* p) {
  // Moves the midpoint 128 to zero and scales up: 0 gives -32768, 128 gives 0 and 255 gives 32512.
  return static_cast<std::int16_t>((p[0] - 128) * 256);
}
std::int16_t FromSigned16(const std::uint8_t* p) { return static_cast<std::int16_t>(ReadU16(p)); }
// The low byte comes first, so skipping it leaves the top two: bytes 56 34 12 (hex) give 0x1234.
std::int16_t FromSigned24(const std::uint8_t* p) { return static_cast<std::int16_t>(ReadU16(p + 1)); }
std::int16_t FromSigned32(const std::uint8_t* p) { return static_cast<std::int16_t>(ReadU16(p + 2)); }

std::int16_t FromFloat32(const std::uint8_t* p) {
  const std::uint32_t bits = ReadU32(p);
  float value;
  // Copying the bits reads them as a float without breaking the aliasing rules.
  std::memcpy(&value, &bits, sizeof value);
  return FloatToSample(value);
}

// What the sample loop needs from the fmt chunk. It may be half filled after a fault, so it is
// used only when ParseFmtChunk returns an empty one.
struct WavFormat {
  int channels = 0;
  int sampleRate = 0;
  int bytesPerSample = 0;
  SampleConverter convert = nullptr;
};

Fault ParseFmtChunk(const std::uint8_t* body, std::uint32_t size, WavFormat& format) {
  if (size < 16) return "fmt chunk too short";
  std::uint16_t tag = ReadU16(body);
  const std::uint16_t channels = ReadU16(body + 2);
  const std::uint32_t sampleRate = ReadU32(body + 4);
  const std::uint16_t blockAlign = ReadU16(body + 12);
  const std::uint16_t bits = ReadU16(body + 14);
  if (tag == kFormatExtensible) {
    // The real tag opens the sub-format GUID at the end of the extension.
    if (size < 40) return "extensible fmt chunk too short";
    // 16 bytes of plain fields, then 2 of extension size, 2 of valid bits and 4 of channel mask
    // put the GUID at 24; its 16 bytes end at 40.
    tag = ReadU16(body + 24);
  }

  const bool isFloat = tag == kFormatFloat;
  if (tag == kFormatPcm) {
    switch (bits) {
      case 8: format.convert = FromUnsigned8; break;
      case 16: format.convert = FromSigned16; break;
      case 24: format.convert = FromSigned24; break;
      case 32: format.convert = FromSigned32; break;
      default: format.convert = nullptr;
    }
  } else if (isFloat) {
    format.convert = bits == 32 ? FromFloat32 : nullptr;
  } else {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", tag);
    return std::string("unsupported WAV encoding (format tag ") + hex + ")";
  }
  if (!format.convert) {
    return "unsupported WAV sample format (" + std::to_string(bits) + "-bit " +
           (isFloat ? "float" : "integer") + ")";
  }
  if (channels == 0) return "fmt chunk has no channels";
  if (channels > 2) return ChannelFault(channels);
  if (Fault fault = SampleRateFault(sampleRate); !fault.empty()) return fault;
  format.channels = channels;
  format.sampleRate = static_cast<int>(sampleRate);
  format.bytesPerSample = bits / 8;
  // The converters step by tightly packed samples, so a frame must have no padding: 16-bit stereo
  // needs a block align of 2 * 2 = 4.
  if (blockAlign != channels * format.bytesPerSample) {
    return "fmt chunk block align " + std::to_string(blockAlign) + " does not match " +
           std::to_string(channels) + " channel(s) of " + std::to_string(bits) + "-bit samples";
  }
  return {};
}

// "fmt " reads better without its padding space; damaged ids stay printable.
std::string ChunkName(const std::uint8_t* id) {
  std::string name(reinterpret_cast<const char*>(id), 4);
  for (char& c : name) {
    if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

Fault DecodeWav(const std::uint8_t* data, std::size_t size, SoundClip& clip) {
  if (size < 4 || std::memcmp(data, "RIFF", 4) != 0) return "not a RIFF/WAVE file";
  if (size < 12) return "truncated RIFF header";
  if (std::memcmp(data + 8, "WAVE", 4) != 0) return "not a RIFF/WAVE file";

  // The RIFF size field is not trusted: writers that stream often leave it 0
  // or stale, so the chunks are walked up to the end of the bytes instead.
  WavFormat format;
  bool haveFormat = false;
  const std::uint8_t* pcm = nullptr;
  std::uint32_t pcmSize = 0;
  std::size_t offset = 12;
  // The data chunk may come before the fmt chunk, as it is only noted here. The offset never
  // passes the size, so the unsigned subtraction cannot wrap.
  while (!(haveFormat && pcm) && size - offset >= 8) {
    const std::uint8_t* id = data + offset;
    const std::uint32_t chunkSize = ReadU32(id + 4);
    const std::size_t body = offset + 8;
    // Compared with the bytes left, since adding a damaged size to the offset could overflow a
    // 32-bit size_t.
    if (chunkSize > size - body) return "truncated " + ChunkName(id) + " chunk";
    if (std::memcmp(id, "fmt ", 4) == 0) {
      Fault fault = ParseFmtChunk(data + body, chunkSize, format);
      if (!fault.empty()) return fault;
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      pcm = data + body;
      pcmSize = chunkSize;
    }
    offset = body + chunkSize;
    // Odd-sized chunks are followed by a pad byte, which some writers omit
    // on the last chunk.
    if (chunkSize % 2 == 1 && offset < size) ++offset;
  }
  if (!haveFormat) return "no fmt chunk";
  if (!pcm) return "no data chunk";

  // Never zero: a format that parsed has 1 or 2 channels and 1 to 4 bytes a sample.
  const std::size_t frameBytes = static_cast<std::size_t>(format.channels) * format.bytesPerSample;
  if (pcmSize % frameBytes != 0) return "data chunk is not a whole number of frames";
  if (pcmSize / frameBytes > MaxFrames(format.sampleRate)) return "data chunk " + TooLongFault();

  clip.channels = format.channels;
  clip.sampleRate = format.sampleRate;
  // Counts samples, not frames: 12 bytes of 24-bit stereo are 2 frames but 4 samples.
  clip.samples.resize(pcmSize / format.bytesPerSample);
  for (std::size_t i = 0; i < clip.samples.size(); ++i) {
    clip.samples[i] = format.convert(pcm + i * format.bytesPerSample);
  }
  return {};
}

}  // namespace kc::clips
