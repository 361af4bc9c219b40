#include "platform/audio/ogg_vorbis_decoder.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "platform/audio/vorbis_setup_check.h"

namespace kc::clips {
namespace {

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

}  // namespace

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

}  // namespace kc::clips
