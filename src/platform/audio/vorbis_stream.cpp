/*
 * Plays an encoded clip through stb_vorbis in pieces, keeping a frame position that Read advances
 * and SeekToFrame sets. If the decoder did not open, Read gives 0 frames and seeking does nothing.
 */
#include "platform/audio/vorbis_stream.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>

#include "platform/audio/clip_decoder.h"

namespace kc {

VorbisStream::VorbisStream(ClipPtr clip) : clip_(std::move(clip)), arena_(clip_->decoderBytes) {
  if (!clip_->Streamed() || clip_->channels < 1) return;
  // The decoder works inside arena_ and reads the clip's bytes in place, so both must stay put
  // until the destructor closes it.
  const stb_vorbis_alloc alloc{arena_.data(), static_cast<int>(arena_.size())};
  int error = 0;
  vorbis_ = stb_vorbis_open_memory(clip_->encoded.data(), static_cast<int>(clip_->encoded.size()), &error, &alloc);
}

VorbisStream::~VorbisStream() {
  if (vorbis_) stb_vorbis_close(vorbis_);
}

int VorbisStream::Read(std::int16_t* out, int frames) {
  if (!vorbis_) return 0;
  const int channels = clip_->channels;
  frames = std::min(frames, clip_->streamedFrames - position_);
  if (frames <= 0) return 0;
  block_.resize(static_cast<std::size_t>(frames) * channels);
  int done = 0;
  // Decoded as float and converted like a whole clip (see FloatToSample).
  while (done < frames) {
    // The size passed counts floats but the result counts frames per channel, so the offset and
    // remainder are scaled by the channels.
    const int got = stb_vorbis_get_samples_float_interleaved(vorbis_, channels, block_.data() + done * channels,
                                                             (frames - done) * channels);
    if (got <= 0) break;
    done += got;
  }
  // Only the frames decoded are written; the rest of `out` is left untouched.
  std::transform(block_.begin(), block_.begin() + done * channels, out, FloatToSample);
  position_ += done;
  return done;
}

void VorbisStream::SeekToFrame(int frame) {
  if (!vorbis_) return;
  frame = std::clamp(frame, 0, clip_->streamedFrames);
  if (frame == 0) {
    stb_vorbis_seek_start(vorbis_);
  } else if (!stb_vorbis_seek(vorbis_, static_cast<unsigned>(frame))) {
    return;
  }
  position_ = frame;
}

}  // namespace kc
