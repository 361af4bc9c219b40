#pragma once
// Small helpers the game's component tests share: comparing and printing
// vectors, reading sounds off the trace, and the scene's looping music players.
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>

#include "platform/audio/audio_player.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"

namespace kc::test {

inline bool Near(const Vec3& a, const Vec3& b, double tolerance = 1e-4) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

inline std::string Text(const Vec3& v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

// A sound as the trace tells it: the frame it starts, its clip, volume and pitch.
inline std::string Sound(long startFrame, const std::string& clip, double volume, double pitch) {
  std::ostringstream s;
  s << startFrame << " " << clip << std::setprecision(3) << " v" << volume << " p" << pitch;
  return s.str();
}

// A looping music player on an object of its own, as the main scene has three.
inline AudioPlayer* AddMusicPlayer(Scene& scene, const char* name, float volume, bool playing) {
  auto* player = scene.CreateObject(name).AddComponent<AudioPlayer>();
  player->SetClip(SoundClip::Silent(name, 30));
  player->SetLoop(true);
  player->SetVolume(volume);
  if (playing) player->Play();
  return player;
}

}  // namespace kc::test
