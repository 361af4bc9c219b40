#include "platform/audio/clip_decoder.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "platform/audio/vorbis_setup_check.h"
#include "platform/core/file_io.h"

namespace kc {
namespace {

// What is wrong with a file's bytes, without the file's name; empty when
// nothing is. The public functions add the name.
using Fault = std::string;

// Telephone quality to studio masters; a header claiming 1 Hz would make a few
// bytes "last" for hours and keep whatever waits for the sound waiting.
constexpr std::uint32_t kMinSampleRate = 8000, kMaxSampleRate = 192000;
// No sound of the game comes near this; a longer one is a mistake in the assets.
constexpr std::size_t kMaxClipSeconds = 600;

Fault SampleRateFault(std::uint32_t rate) {
  if (rate >= kMinSampleRate && rate <= kMaxSampleRate) return {};
  return "invalid sample rate " + std::to_string(rate) + " Hz (sounds have " + std::to_string(kMinSampleRate) +
         " to " + std::to_string(kMaxSampleRate) + ")";
}

// Within int, as SoundClip counts frames, since the rate is at most 192000.
std::size_t MaxFrames(int sampleRate) { return kMaxClipSeconds * static_cast<std::size_t>(sampleRate); }

std::string TooLongFault() { return "longer than " + std::to_string(kMaxClipSeconds / 60) + " minutes"; }

std::uint16_t ReadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}


Fault ChannelFault(long channels) {
  return "unsupported channel count " + std::to_string(channels) + " (only mono and stereo)";
}

// ---- WAV ----------------------------------------------------------------

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

using SampleConverter = std::int16_t (*)(const std::uint8_t*);

// Wider integer samples keep their top 16 bits; 8-bit samples are unsigned.
std::int16_t FromUnsigned8(const std::uint8_t* p) {
  return static_cast<std::int16_t>((p[0] - 128) * 256);
}
std::int16_t FromSigned16(const std::uint8_t* p) { return static_cast<std::int16_t>(ReadU16(p)); }
std::int16_t FromSigned24(const std::uint8_t* p) { return static_cast<std::int16_t>(ReadU16(p + 1)); }
std::int16_t FromSigned32(const std::uint8_t* p) { return static_cast<std::int16_t>(ReadU16(p + 2)); }

std::int16_t FromFloat32(const std::uint8_t* p) {
  const std::uint32_t bits = ReadU32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return FloatToSample(value);
}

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
  while (!(haveFormat && pcm) && size - offset >= 8) {
    const std::uint8_t* id = data + offset;
    const std::uint32_t chunkSize = ReadU32(id + 4);
    const std::size_t body = offset + 8;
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

  const std::size_t frameBytes = static_cast<std::size_t>(format.channels) * format.bytesPerSample;
  if (pcmSize % frameBytes != 0) return "data chunk is not a whole number of frames";
  if (pcmSize / frameBytes > MaxFrames(format.sampleRate)) return "data chunk " + TooLongFault();

  clip.channels = format.channels;
  clip.sampleRate = format.sampleRate;
  clip.samples.resize(pcmSize / format.bytesPerSample);
  for (std::size_t i = 0; i < clip.samples.size(); ++i) {
    clip.samples[i] = format.convert(pcm + i * format.bytesPerSample);
  }
  return {};
}

// ---- Ogg Vorbis ---------------------------------------------------------

struct OggPage {
  std::uint32_t serial = 0;
  bool endsStream = false;
  const std::uint8_t* lacing = nullptr;  // one length per segment
  std::size_t segments = 0;
  const std::uint8_t* body = nullptr;  // the segments, back to back
};

// Walks the whole pages at the start of the bytes.
class OggPages {
 public:
  OggPages(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // Nullopt where the bytes end or stop being pages.
  std::optional<OggPage> Next() {
    constexpr std::size_t kHeaderBytes = 27;
    constexpr std::uint8_t kEndOfStream = 0x04;
    if (size_ - offset_ < kHeaderBytes) return std::nullopt;
    const std::uint8_t* header = data_ + offset_;
    if (std::memcmp(header, "OggS", 4) != 0) return std::nullopt;
    OggPage page;
    page.serial = ReadU32(header + 14);
    page.endsStream = (header[5] & kEndOfStream) != 0;
    page.segments = header[26];
    if (size_ - offset_ - kHeaderBytes < page.segments) return std::nullopt;
    page.lacing = header + kHeaderBytes;
    std::size_t bodyBytes = 0;
    for (std::size_t i = 0; i < page.segments; ++i) bodyBytes += page.lacing[i];
    const std::size_t body = offset_ + kHeaderBytes + page.segments;
    if (size_ - body < bodyBytes) return std::nullopt;
    page.body = data_ + body;
    offset_ = body + bodyBytes;
    return page;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

// Header packet `index` of the stream that opens an Ogg file, put back
// together from its pages; nullopt if the pages end, break off or switch to
// another stream before the packet is whole (stb_vorbis reads one stream
// only, so it could not play a multiplexed file either).
std::optional<std::vector<std::uint8_t>> OggHeaderPacket(const std::uint8_t* data,
                                                         std::size_t size, int index) {
  OggPages pages(data, size);
  std::vector<std::uint8_t> packet;
  int packetIndex = 0;
  std::optional<std::uint32_t> serial;
  while (const std::optional<OggPage> page = pages.Next()) {
    if (!serial) serial = page->serial;
    if (page->serial != *serial) return std::nullopt;
    const std::uint8_t* segment = page->body;
    for (std::size_t i = 0; i < page->segments; ++i) {
      const std::uint8_t length = page->lacing[i];
      if (packetIndex == index) packet.insert(packet.end(), segment, segment + length);
      segment += length;
      // A segment shorter than 255 bytes ends its packet.
      if (length < 255 && packetIndex++ == index) return packet;
    }
  }
  return std::nullopt;
}

// Whole pages run up to one that ends the stream. Without this a file cut
// short between its audio packets would decode as a shorter sound.
bool ReachesEndOfStream(const std::uint8_t* data, std::size_t size) {
  OggPages pages(data, size);
  while (const std::optional<OggPage> page = pages.Next()) {
    if (page->endsStream) return true;
  }
  return false;
}

bool IsVorbisHeader(const std::vector<std::uint8_t>& packet, std::uint8_t type) {
  return packet.size() >= 7 && packet[0] == type && std::memcmp(&packet[1], "vorbis", 6) == 0;
}

// stb_vorbis allocates and writes by the lengths in the comment header without
// checking them against the packet, so damaged ones crash it; they are checked
// here first. Each length must fit in what is left of the packet.
bool CommentLengthsFit(const std::vector<std::uint8_t>& packet) {
  std::size_t offset = 7;
  const auto readLength = [&](std::uint32_t& length) {
    if (packet.size() - offset < 4) return false;
    length = ReadU32(&packet[offset]);
    offset += 4;
    return true;
  };
  std::uint32_t length = 0;
  if (!readLength(length) || length > packet.size() - offset) return false;  // vendor
  offset += length;
  std::uint32_t comments = 0;
  if (!readLength(comments)) return false;
  for (std::uint32_t i = 0; i < comments; ++i) {
    if (!readLength(length) || length > packet.size() - offset) return false;
    offset += length;
  }
  return offset < packet.size();  // the framing byte
}

struct VorbisCloser {
  void operator()(stb_vorbis* vorbis) const { stb_vorbis_close(vorbis); }
};

Fault VorbisOpenFault(int error) {
  switch (error) {
    case VORBIS_unexpected_eof: return "truncated Ogg Vorbis stream";
    case VORBIS_outofmem: return "out of memory decoding Ogg Vorbis stream";
    case VORBIS_feature_not_supported: return "unsupported Vorbis feature (floor type 0)";
    case VORBIS_too_many_channels: return "too many channels for the Vorbis decoder";
    case VORBIS_invalid_setup: return "corrupt or truncated Vorbis headers";
    case VORBIS_invalid_stream: return "corrupt Vorbis stream";
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_stream_structure_version:
    case VORBIS_invalid_first_page:
    case VORBIS_bad_packet_type:
    case VORBIS_ogg_skeleton_not_supported: return "not an Ogg Vorbis stream";
    default: return "corrupt Ogg Vorbis stream (decoder error " + std::to_string(error) + ")";
  }
}

Fault DecodeVorbis(const std::uint8_t* data, std::size_t size, SoundClip& clip, ClipDecoding decoding) {
  if (size > INT_MAX) return "file too large";
  if (size < 4 || std::memcmp(data, "OggS", 4) != 0) return "not an Ogg Vorbis stream";
  const std::optional<std::vector<std::uint8_t>> identification = OggHeaderPacket(data, size, 0);
  if (identification && !IsVorbisHeader(*identification, 1)) return "not an Ogg Vorbis stream";
  const std::optional<std::vector<std::uint8_t>> comment = OggHeaderPacket(data, size, 1);
  if (!comment || !IsVorbisHeader(*comment, 3) || !CommentLengthsFit(*comment)) {
    return "corrupt or truncated Vorbis headers";
  }
  const std::optional<std::vector<std::uint8_t>> setup = OggHeaderPacket(data, size, 2);
  if (!setup || !VorbisCodebooksSound(*setup)) return "corrupt or truncated Vorbis headers";
  if (!ReachesEndOfStream(data, size)) return "truncated or damaged Ogg pages";

  // The decoder works in an arena of ours rather than with malloc: on a
  // damaged setup header it returns without freeing its scratch memory, and
  // the arena also keeps its per-packet scratch off the stack, which is small
  // on phones and the web. The decoder crashes cleaning up if its comment list
  // does not fit, so the first arena always holds the vendor string and that
  // list, which together take under 4 bytes per comment-packet byte. Typical
  // files need well under 256 KB in all.
  const std::size_t firstArenaBytes = 256 * 1024 + 4 * comment->size();
  constexpr std::size_t kMaxArenaBytes = 64 * 1024 * 1024;
  std::vector<char> arena(firstArenaBytes);
  std::unique_ptr<stb_vorbis, VorbisCloser> vorbis;
  int error = VORBIS__no_error;
  for (;;) {
    const stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
    vorbis.reset(stb_vorbis_open_memory(data, static_cast<int>(size), &error, &alloc));
    if (vorbis || error != VORBIS_outofmem || arena.size() >= kMaxArenaBytes) break;
    arena.resize(arena.size() * 2);
  }
  if (!vorbis) return VorbisOpenFault(error);

  const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
  if (info.channels < 1 || info.channels > 2) return ChannelFault(info.channels);
  if (Fault fault = SampleRateFault(info.sample_rate); !fault.empty()) return fault;
  clip.channels = info.channels;
  clip.sampleRate = static_cast<int>(info.sample_rate);
  if (decoding == ClipDecoding::StreamLong) {
    // The length comes from the last page's position; 0 means it could not be
    // found, and such a clip is decoded whole, which tells why.
    const unsigned frames = stb_vorbis_stream_length_in_samples(vorbis.get());
    if (frames > 0 && frames <= MaxFrames(clip.sampleRate) && frames >= kStreamFromSeconds * clip.sampleRate) {
      clip.encoded.assign(data, data + size);
      clip.streamedFrames = static_cast<int>(frames);
      clip.decoderBytes = arena.size();
      return {};
    }
  }

  // Decoded as float and converted here: the decoder's own 16-bit conversion
  // overflows signed arithmetic on the wild values damaged packets decode to.
  float block[4096];
  for (;;) {
    const int frames = stb_vorbis_get_samples_float_interleaved(
        vorbis.get(), clip.channels, block, static_cast<int>(std::size(block)));
    if (frames <= 0) break;
    std::transform(block, block + frames * clip.channels, std::back_inserter(clip.samples),
                   FloatToSample);
    if (clip.samples.size() / clip.channels > MaxFrames(clip.sampleRate)) return "Ogg Vorbis stream " + TooLongFault();
  }
  if (clip.samples.empty()) return "Ogg Vorbis stream has no audio";
  return {};
}

// ---- Files --------------------------------------------------------------

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Extension(const std::string& path) {
  return std::filesystem::path(path).extension().string();
}

}  // namespace

// NaN, which damaged data can hold, is silence.
std::int16_t FloatToSample(float value) {
  if (std::isnan(value)) return 0;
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
  return DecodeClipMemory(path, bytes, file.bytes.size(), *format);
}

DecodeResult DecodeClipMemory(const std::string& path, const std::uint8_t* data,
                              std::size_t size, ClipFormat format, ClipDecoding decoding) {
  if (size == 0) return {nullptr, path + ": empty file"};
  auto clip = std::make_shared<SoundClip>();
  clip->name = std::filesystem::path(path).stem().string();
  const Fault fault = format == ClipFormat::Wav ? DecodeWav(data, size, *clip)
                                                : DecodeVorbis(data, size, *clip, decoding);
  if (!fault.empty()) return {nullptr, path + ": " + fault};
  return {std::move(clip), {}};
}

}  // namespace kc
