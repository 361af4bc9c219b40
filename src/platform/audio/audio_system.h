#pragma once
// Keeps the live audio players and advances them once per frame; a backend's
// output mirrors them to a device.
#include <vector>

namespace kc {

class AudioPlayer;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // After every frame: make the device match the players' state.
  virtual void Sync(const std::vector<AudioPlayer*>& players) = 0;
};

class AudioSystem {
 public:
  void Register(AudioPlayer& player) { players_.push_back(&player); }
  void Unregister(AudioPlayer& player);
  void Advance(float realStep);
  void SyncOutput();
  void SetOutput(AudioOutput* output) { output_ = output; }
  const std::vector<AudioPlayer*>& Players() const { return players_; }

 private:
  std::vector<AudioPlayer*> players_;
  AudioOutput* output_ = nullptr;
};

}  // namespace kc
