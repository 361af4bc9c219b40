/*
 * Measures clips in frames and seconds, whether their samples are held or still encoded, and
 * builds silent ones.
 */
#include "platform/audio/sound_clip.h"

#include <cmath>

namespace kc {

int SoundClip::Frames() const {
  // A streamed clip holds no samples, so counting them would give 0.
  if (Streamed()) return streamedFrames;
  if (channels <= 0) return 0;
  return static_cast<int>(samples.size() / static_cast<std::size_t>(channels));
}

float SoundClip::Length() const {
  if (sampleRate <= 0) return 0;
  return static_cast<float>(static_cast<double>(Frames()) / sampleRate);
}

std::shared_ptr<const SoundClip> SoundClip::Silent(std::string name, float seconds,
                                                   int sampleRate) {
  auto clip = std::make_shared<SoundClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->channels = 1;
  const double frames = std::round(static_cast<double>(seconds) * sampleRate);
  // A length that rounds to zero or below leaves a clip of no frames.
  if (frames > 0) clip->samples.assign(static_cast<std::size_t>(frames), 0);
  return clip;
}

}  // namespace kc
