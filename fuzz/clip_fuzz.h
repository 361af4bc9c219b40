// One sound format through the clip decoder: a clip or an error naming the file,
// and a clip has a channel layout and a rate the mixer can play.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "platform/audio/clip_decoder.h"

inline int FuzzClip(const std::uint8_t* data, std::size_t size, kc::ClipFormat format, const char* path) {
  const kc::DecodeResult result = kc::DecodeClipMemory(path, data, size, format);
  if (!result.Ok()) {
    if (result.error.rfind(path, 0) != 0) std::abort();
    return 0;
  }
  const kc::SoundClip& clip = *result.clip;
  if (clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0) std::abort();
  if (clip.samples.size() % static_cast<std::size_t>(clip.channels) != 0) std::abort();
  return 0;
}
