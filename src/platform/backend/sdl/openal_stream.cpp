/*
 * Keeps a source fed by passing a fixed set of buffers between the decoder and the source's queue.
 * Restart fills and queues them without starting playback; Refill takes back the played ones,
 * queues them again with the next samples and starts the source if it is neither playing nor
 * paused. Both decode through Fill, which sets ended_ when a clip that does not loop runs out;
 * Restart clears it.
 */
#include "platform/backend/sdl/openal_stream.h"

namespace kc::sdl {

OpenAlStream::OpenAlStream(ClipPtr clip) : clip_(clip), decoder_(std::move(clip)) {
  // Clears any older error, so the check below sees that of alGenBuffers.
  alGetError();
  alGenBuffers(kBuffers, buffers_.data());
  if (alGetError() != AL_NO_ERROR) buffers_.fill(0);
  samples_.resize(static_cast<std::size_t>(kBufferFrames) * static_cast<std::size_t>(clip_->channels));
}

OpenAlStream::~OpenAlStream() {
  if (buffers_[0]) alDeleteBuffers(kBuffers, buffers_.data());
}

void OpenAlStream::Detach(ALuint source) {
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);  // drops the whole queue, played or not
}

void OpenAlStream::Restart(ALuint source, int frame, bool loop) {
  Detach(source);
  if (!Ok()) return;
  decoder_.SeekToFrame(frame);
  ended_ = false;
  for (ALuint buffer : buffers_) {
    if (!Fill(buffer, loop)) break;
    alSourceQueueBuffers(source, 1, &buffer);
  }
}

bool OpenAlStream::Fill(ALuint buffer, bool loop) {
  if (ended_) return false;
  int frames = decoder_.Read(samples_.data(), kBufferFrames);
  while (frames < kBufferFrames && loop) {
    decoder_.SeekToFrame(0);
    const int more = decoder_.Read(samples_.data() + frames * clip_->channels, kBufferFrames - frames);
    if (more <= 0) break;  // an empty clip would go round for ever
    frames += more;
  }
  // Without looping, a clip of 10,000 frames fills one buffer with 8,192 and the next with 1,808;
  // that short one still returns true, and the call after it returns false.
  if (frames < kBufferFrames && !loop) ended_ = true;
  if (frames <= 0) return false;
  const ALenum format = clip_->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(buffer, format, samples_.data(),
               static_cast<ALsizei>(static_cast<std::size_t>(frames) * clip_->channels * sizeof(std::int16_t)),
               clip_->sampleRate);
  return true;
}

void OpenAlStream::Refill(ALuint source, bool loop) {
  if (!Ok()) return;
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0; --processed) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source, 1, &buffer);
    if (Fill(buffer, loop)) alSourceQueueBuffers(source, 1, &buffer);
  }
  ALint state = 0, queued = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  // With an empty queue there is nothing left to play, so a finished clip stays stopped.
  if (state != AL_PLAYING && state != AL_PAUSED && queued > 0) alSourcePlay(source);
}

}  // namespace kc::sdl
