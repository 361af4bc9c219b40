#pragma once
// Turns sound files (WAV or Ogg Vorbis) into clips. Sound files come from
// outside the program, so every fault is reported as an error message that
// names the file; nothing here logs, so the caller decides how loud to be.
//
// WAV: PCM 8/16/24/32-bit integer or 32-bit float, plain or extensible format
// header, mono or stereo. Files with more channels are refused rather than
// downmixed: the game's sounds are all mono or stereo, so such a file is a
// mistake in the assets.
//
// Ogg Vorbis: mono or stereo, decoded whole with stb_vorbis (or streamed, below). Damaged headers
// and streams that stop before their last page are errors. Damage inside an
// audio packet is not always detectable and may decode as noise.
//
// Each format has a file of its own (wav_decoder, ogg_vorbis_decoder), with the
// checks they share in clip_checks.h; this file chooses between them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/audio/sound_clip.h"

namespace kc {

enum class ClipFormat { Wav, OggVorbis };

struct DecodeResult {
  ClipPtr clip;       // set on success
  std::string error;  // set on failure: "sfx/click.ogg: not an Ogg Vorbis stream"

  bool Ok() const { return clip != nullptr; }
};

// The format the path's extension names (.wav or .ogg, any case).
std::optional<ClipFormat> ClipFormatForPath(const std::string& path);

// Reads and decodes a file, choosing the format by its extension.
DecodeResult DecodeClipFile(const std::string& path);

// Whole: every clip is decoded to samples. StreamLong: an Ogg Vorbis clip of at
// least kStreamFromSeconds is checked like the others but kept encoded, to be
// decoded as it plays, so loading music costs no decoding and no decoded memory.
enum class ClipDecoding { Whole, StreamLong };
constexpr float kStreamFromSeconds = 8.0f;

// Decodes bytes already in memory. `path` says where they came from: errors
// name it, and the clip is named after its stem.
DecodeResult DecodeClipMemory(const std::string& path, const std::uint8_t* data,
                              std::size_t size, ClipFormat format,
                              ClipDecoding decoding = ClipDecoding::Whole);

// A decoded float sample as 16 bits: out-of-range values clip, NaN is silence.
std::int16_t FloatToSample(float value);

}  // namespace kc
