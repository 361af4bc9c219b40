#pragma once
// A streamed clip played through one OpenAL source: a few short buffers queued on
// the source and refilled from a VorbisStream as they are played, once a frame on
// the main thread (so it works where there are no threads, in the browser too).
// Looping is done here, by going back to the clip's start, since a source with a
// queue cannot loop by itself.
#include <AL/al.h>

#include <array>
#include <vector>

#include "platform/audio/vorbis_stream.h"

namespace kc::sdl {

class OpenAlStream {
 public:
  explicit OpenAlStream(ClipPtr clip);
  // The source must have let go of the buffers (stopped and emptied, or deleted).
  ~OpenAlStream();
  OpenAlStream(const OpenAlStream&) = delete;
  OpenAlStream& operator=(const OpenAlStream&) = delete;

  bool Ok() const { return decoder_.Ok() && buffers_[0] != 0; }
  // Stops `source`, takes its queue back and queues the clip from `frame` on.
  void Restart(ALuint source, int frame, bool loop);
  // Refills what the source has played; a source that ran dry while the clip
  // had more is started again.
  void Refill(ALuint source, bool loop);
  // Stops the source and empties its queue.
  void Detach(ALuint source);

 private:
  // Decodes the next buffer's worth into `buffer`; false at the end of a clip that does not loop.
  bool Fill(ALuint buffer, bool loop);

  static constexpr int kBuffers = 4;
  static constexpr int kBufferFrames = 8192;  // 0.19 s at 44.1 kHz; the queue holds 0.74 s

  ClipPtr clip_;
  VorbisStream decoder_;
  std::array<ALuint, kBuffers> buffers_{};
  std::vector<std::int16_t> samples_;
  bool ended_ = false;  // the clip's last frame has been queued (not looping)
};

}  // namespace kc::sdl
