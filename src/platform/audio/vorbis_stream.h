#pragma once
// Decodes a streamed clip (SoundClip::Streamed) a little at a time, on the thread
// that asks: reads give the same samples, and as many, as decoding it whole would.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/sound_clip.h"

struct stb_vorbis;

namespace kc {

class VorbisStream {
 public:
  // `clip` must be streamed; it is held for as long as the stream lives.
  explicit VorbisStream(ClipPtr clip);
  ~VorbisStream();
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  // False when the clip's bytes could not be opened again (nothing is read then).
  bool Ok() const { return vorbis_ != nullptr; }
  // Writes up to `frames` interleaved frames from the current place into `out`;
  // fewer only at the clip's end (0 there).
  int Read(std::int16_t* out, int frames);
  // Moves to a frame of the clip (clamped to it).
  void SeekToFrame(int frame);
  int Position() const { return position_; }

 private:
  ClipPtr clip_;
  std::vector<char> arena_;  // the decoder's working memory, as when the clip was checked
  stb_vorbis* vorbis_ = nullptr;
  int position_ = 0;
  std::vector<float> block_;
};

}  // namespace kc
