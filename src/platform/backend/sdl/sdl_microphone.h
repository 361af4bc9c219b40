#pragma once
// The microphone through SDL's audio capture: mono float samples queued by SDL and
// taken once a frame. The device is opened on the first recording, not at start-up,
// so a machine without a microphone (or a system that asks the user first) only
// hears of it when a grown-up records.
#include <cstdint>

#include "platform/audio/microphone.h"

namespace kc::sdl {

class SdlMicrophone final : public Microphone {
 public:
  SdlMicrophone() = default;
  ~SdlMicrophone() override;
  SdlMicrophone(const SdlMicrophone&) = delete;
  SdlMicrophone& operator=(const SdlMicrophone&) = delete;

  bool Start(std::string& why) override;
  void Stop() override;
  std::vector<float> Take(float realStep) override;
  int SampleRate() const override { return sampleRate_; }

 private:
  std::uint32_t device_ = 0;
  int sampleRate_ = 0;
  bool initialised_ = false;
};

}  // namespace kc::sdl
