#pragma once
// What the WAV and the Ogg Vorbis decoders check alike (sample rate, length,
// channels) and how they read little-endian fields. Used by clip_decoder's
// formats only.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kc::clips {

// What is wrong with a file's bytes, without the file's name; empty when
// nothing is. The public functions add the name.
using Fault = std::string;

// Telephone quality to studio masters; a header claiming 1 Hz would make a few
// bytes "last" for hours and keep whatever waits for the sound waiting.
constexpr std::uint32_t kMinSampleRate = 8000, kMaxSampleRate = 192000;
// No sound of the game comes near this; a longer one is a mistake in the assets.
constexpr std::size_t kMaxClipSeconds = 600;

inline Fault SampleRateFault(std::uint32_t rate) {
  if (rate >= kMinSampleRate && rate <= kMaxSampleRate) return {};
  return "invalid sample rate " + std::to_string(rate) + " Hz (sounds have " + std::to_string(kMinSampleRate) +
         " to " + std::to_string(kMaxSampleRate) + ")";
}

// Within int, as SoundClip counts frames, since the rate is at most 192000.
inline std::size_t MaxFrames(int sampleRate) { return kMaxClipSeconds * static_cast<std::size_t>(sampleRate); }

inline std::string TooLongFault() { return "longer than " + std::to_string(kMaxClipSeconds / 60) + " minutes"; }

inline std::uint16_t ReadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline Fault ChannelFault(long channels) {
  return "unsupported channel count " + std::to_string(channels) + " (only mono and stereo)";
}

}  // namespace kc::clips
