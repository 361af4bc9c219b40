#pragma once
// Keeps the live audio players and advances them once per frame; a backend's
// output mirrors them to a device.
#include <vector>

namespace kc {

class AudioPlayer;

// The listener's levels for the three kinds of sound, set in the grown-ups' corner:
// a factor the output puts on each player's own volume by its role (music, speech,
// the rest effects), which the players' volumes and the trace never show.
struct MixLevels {
  float music = 1, speech = 1, effects = 1;
  float For(const AudioPlayer& player) const;
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // After every frame: make the device match the players' state.
  virtual void Sync(const std::vector<AudioPlayer*>& players, const MixLevels& levels) = 0;
};

class AudioSystem {
 public:
  void Register(AudioPlayer& player) { players_.push_back(&player); }
  void Unregister(AudioPlayer& player);
  void Advance(float realStep);
  void SyncOutput();
  void SetOutput(AudioOutput* output) { output_ = output; }
  void SetLevels(const MixLevels& levels) { levels_ = levels; }
  const MixLevels& Levels() const { return levels_; }
  const std::vector<AudioPlayer*>& Players() const { return players_; }

 private:
  std::vector<AudioPlayer*> players_;
  AudioOutput* output_ = nullptr;
  MixLevels levels_;
};

}  // namespace kc
