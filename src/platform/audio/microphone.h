#pragma once
// Sound captured for a recording. The engine holds at most one microphone
// (Engine::SetMicrophone; none means the machine has none): SDL's audio capture in
// a window, or a sound file standing in for it in headless runs (--microphone FILE),
// so tests record a known voice on the fixed step.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/sound_clip.h"

namespace kc {

class Microphone {
 public:
  virtual ~Microphone() = default;
  // Begins a recording; false with `why` in words a parent understands (no
  // microphone, or the system refused it). The rest of the game goes on either way.
  virtual bool Start(std::string& why) = 0;
  virtual void Stop() = 0;
  // Mono samples from -1 to 1 captured since the last call. `realStep` is the frame's
  // real time, which a file standing in for the microphone turns into as many samples.
  virtual std::vector<float> Take(float realStep) = 0;
  virtual int SampleRate() const = 0;
};

// The loudest sample of a stretch, 0 to 1, for a level meter.
float PeakLevel(const std::vector<float>& samples);

// Plays a decoded clip into the recording as if it were said into a microphone, from
// its start at each Start(), then silence once it is over.
class ClipMicrophone final : public Microphone {
 public:
  explicit ClipMicrophone(ClipPtr clip) : clip_(std::move(clip)) {}
  bool Start(std::string& why) override;
  void Stop() override { recording_ = false; }
  std::vector<float> Take(float realStep) override;
  int SampleRate() const override { return clip_ ? clip_->sampleRate : 0; }

 private:
  ClipPtr clip_;
  bool recording_ = false;
  double frames_ = 0;      // frames owed to the recording so far, fractions included
  long handedOut_ = 0;     // frames handed out since Start
};

}  // namespace kc
