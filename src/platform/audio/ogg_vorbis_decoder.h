#pragma once
// Ogg Vorbis bytes into a clip (the formats are in clip_decoder.h): the pages and
// headers are checked before stb_vorbis sees them, then decoded whole or, for a
// long clip, kept encoded to be streamed.
#include <cstddef>
#include <cstdint>

#include "platform/audio/clip_checks.h"
#include "platform/audio/clip_decoder.h"
#include "platform/audio/sound_clip.h"

namespace kc::clips {

// The fault in the bytes (without the file's name), or empty with `clip` filled.
Fault DecodeVorbis(const std::uint8_t* data, std::size_t size, SoundClip& clip, ClipDecoding decoding);

}  // namespace kc::clips
