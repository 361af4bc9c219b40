/*
 * Paces a finished clip into a recording by the frame's real time, and measures the peak of a
 * stretch. Start rewinds to the first frame, then each Take hands out the mono frames that have
 * come due.
 */
#include "platform/audio/microphone.h"

#include <algorithm>
#include <cmath>

namespace kc {

float PeakLevel(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return std::min(peak, 1.0f);
}

bool ClipMicrophone::Start(std::string& why) {
  if (!clip_ || clip_->sampleRate <= 0 || clip_->channels <= 0) {
    why = "No microphone was found.";
    return false;
  }
  recording_ = true;
  frames_ = 0;
  handedOut_ = 0;
  return true;
}

std::vector<float> ClipMicrophone::Take(float realStep) {
  std::vector<float> out;
  if (!recording_ || realStep <= 0) return out;
  frames_ += static_cast<double>(realStep) * clip_->sampleRate;
  // The running total is floored, not each step, so fractions carry over: at 22050 Hz, steps of
  // 1/60 s owe 367.5 frames each and give 367, then 368. The small addend keeps rounding error
  // from delaying a frame.
  const long owed = static_cast<long>(std::floor(frames_ + 1e-6)) - handedOut_;
  const long total = clip_->Frames();
  out.reserve(static_cast<std::size_t>(std::max(owed, 0L)));
  for (long i = 0; i < owed; ++i, ++handedOut_) {
    if (handedOut_ >= total) {
      out.push_back(0);  // the speaker has finished; the room is quiet
      continue;
    }
    // Stereo files are folded to one channel, as a microphone hears one.
    float sum = 0;
    for (int c = 0; c < clip_->channels; ++c)
      sum += clip_->samples[static_cast<std::size_t>(handedOut_ * clip_->channels + c)] / 32768.0f;
    out.push_back(sum / static_cast<float>(clip_->channels));
  }
  return out;
}

}  // namespace kc
