#pragma once
// WAV bytes into a clip (the formats are in clip_decoder.h): PCM 8/16/24/32-bit
// integer or 32-bit float, plain or extensible format header, mono or stereo.
#include <cstddef>
#include <cstdint>

#include "platform/audio/clip_checks.h"
#include "platform/audio/sound_clip.h"

namespace kc::clips {

// The fault in the bytes (without the file's name), or empty with `clip` filled.
Fault DecodeWav(const std::uint8_t* data, std::size_t size, SoundClip& clip);

}  // namespace kc::clips
