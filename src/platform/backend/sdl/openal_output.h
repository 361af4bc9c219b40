#pragma once
// Sound through OpenAL Soft. Every audio player becomes a source that mirrors the
// player's state after each frame: its clip, gain (0 when muted; music ducked under
// speech, see MusicDucking), pitch, looping, a restart (a new PlayCount) and a stop.
// Each clip is uploaded once. The device is asked for 100 mixes a second, so a sound
// can start soon after its frame. With no audio
// device the game runs silent after one warning. The header is free of OpenAL types.
#include <memory>
#include <vector>

#include "platform/audio/audio_system.h"

namespace kc {
class Log;
}

namespace kc::sdl {

class OpenAlOutput : public AudioOutput {
 public:
  // Opens the system's default device; `log` must outlive the output.
  explicit OpenAlOutput(Log& log);
  ~OpenAlOutput() override;
  OpenAlOutput(const OpenAlOutput&) = delete;
  OpenAlOutput& operator=(const OpenAlOutput&) = delete;

  bool HasDevice() const;
  // What the device granted for mixing: samples a second and mixes a second (a
  // period is frequency / refresh frames); zeros without a device.
  struct Mixing {
    int frequency = 0;
    int refresh = 0;
  };
  Mixing Granted() const;
  void Sync(const std::vector<AudioPlayer*>& players, const MixLevels& levels) override;
  // Holds every sound while the app is in the background and lets them go on after;
  // the players do not advance meanwhile, so both stay in step.
  void Suspend(bool suspended);

 private:
  struct Device;
  std::unique_ptr<Device> device_;
};

}  // namespace kc::sdl
