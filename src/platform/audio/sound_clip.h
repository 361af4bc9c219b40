#pragma once
// A decoded sound, ready for the mixer: 16-bit interleaved frames, or for music
// the encoded file to be decoded as it plays. Clips never
// change after decoding, so they are shared read-only between the asset cache
// and every voice that plays them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kc {

struct SoundClip {
  std::string name;  // the file's stem: "click" for "sfx/click.ogg"
  int sampleRate = 0;
  int channels = 0;  // 1 or 2
  std::vector<std::int16_t> samples;  // interleaved: L R L R ... for stereo; empty when streamed

  // A long Ogg Vorbis clip (music) keeps its file's bytes instead of its samples
  // and is decoded a little at a time while it plays (VorbisStream).
  std::vector<std::uint8_t> encoded;
  int streamedFrames = 0;
  std::size_t decoderBytes = 0;  // the working memory the decoder opened it in
  bool Streamed() const { return !encoded.empty(); }

  // Frames, not samples: a stereo frame holds two samples.
  int Frames() const;
  // Seconds; 0 for a clip without a sample rate.
  float Length() const;

  // A mono clip of silence whose length is `seconds` rounded to whole frames,
  // for tests that need clips of exact lengths without decoding files.
  static std::shared_ptr<const SoundClip> Silent(std::string name, float seconds,
                                                 int sampleRate = 22050);
};

using ClipPtr = std::shared_ptr<const SoundClip>;

}  // namespace kc
