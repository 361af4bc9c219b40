#include "platform/backend/sdl/openal_output.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include "platform/audio/audio_player.h"
#include "platform/audio/music_ducking.h"
#include "platform/backend/sdl/openal_period.h"
#include "platform/backend/sdl/openal_stream.h"
#include "platform/backend/sdl/quiet_sound_libraries.h"
#include "platform/core/log.h"

#ifdef __EMSCRIPTEN__
#include "platform/backend/web/browser_page.h"
#endif

namespace kc::sdl {

namespace {

// OpenAL refuses a pitch of 0; a player at pitch 0 does not advance, and this is as
// close to standing still as a source gets.
constexpr float kSlowestPitch = 0.01f;
// A longer gap between two frames (a stall, the app coming back) moves the ducking
// no further than this.
constexpr float kLongestDuckingStep = 0.25f;

constexpr ALCint kRefreshHz = 100;

struct Voice {
  // Tells a new player that happens to reuse a destroyed one's address from it.
  std::weak_ptr<Component> player;
  ALuint source = 0;
  ClipPtr clip;            // the clip the source holds
  std::unique_ptr<OpenAlStream> stream;  // when that clip is streamed
  unsigned playCount = 0;  // the player's count when the source was last started
  bool started = false;    // the source was told to play and not to stop since
  float gain = -1, pitch = -1;
  int loop = -1;
};

}  // namespace

struct OpenAlOutput::Device {
  explicit Device(Log& l) : log(l) {}
  ~Device() {
    for (auto& [player, voice] : voices) alDeleteSources(1, &voice.source);
    voices.clear();  // streams free their buffers while the context is still there
    for (auto& [clip, buffer] : buffers) alDeleteBuffers(1, &buffer.second);
    alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
  }

  ALuint Buffer(const ClipPtr& clip);
  void Forget(const std::vector<AudioPlayer*>& players);
  Voice* VoiceOf(AudioPlayer& player);
  void Mirror(Voice& voice, const AudioPlayer& player, float musicGain, float level);
  float SecondsSinceLastSync();

  Log& log;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::unordered_map<const AudioPlayer*, Voice> voices;
  // The clip is held so its address names it for as long as its buffer lives.
  std::unordered_map<const SoundClip*, std::pair<ClipPtr, ALuint>> buffers;  // 0: it could not be uploaded
  bool suspended = false;
  bool warnedNoSources = false;
  MusicDucking ducking;
  std::chrono::steady_clock::time_point lastSync{};
};

OpenAlOutput::OpenAlOutput(Log& log) : device_(std::make_unique<Device>(log)) {
  Device& d = *device_;
  QuietSoundLibraryLogs();
#ifndef __EMSCRIPTEN__
  const ShortMixingPeriod shortPeriod;
#endif
  d.device = alcOpenDevice(nullptr);
  // Short mixing periods: a sound asked for in a frame starts within one period
  // (10 ms) rather than the default 1,024 frames (23 ms at 44.1 kHz). OpenAL Soft
  // 1.19 ignores this and takes the period from its configuration, which
  // ShortMixingPeriod sees to; Granted() tells. One that refuses the attribute (a
  // browser's, which picks its own latency) gets a context of its defaults.
  const ALCint attributes[] = {ALC_REFRESH, kRefreshHz, 0};
  if (d.device) d.context = alcCreateContext(d.device, attributes);
  if (d.device && !d.context) d.context = alcCreateContext(d.device, nullptr);
  if (!d.context || !alcMakeContextCurrent(d.context)) {
    log.Warning("No audio device could be opened (OpenAL); the game runs silent");
    if (d.context) alcDestroyContext(d.context);
    if (d.device) alcCloseDevice(d.device);
    d.context = nullptr;
    d.device = nullptr;
  }
}

OpenAlOutput::~OpenAlOutput() = default;

bool OpenAlOutput::HasDevice() const { return device_->context != nullptr; }

OpenAlOutput::Mixing OpenAlOutput::Granted() const {
  Mixing mixing;
  if (!device_->context) return mixing;
  alcGetIntegerv(device_->device, ALC_FREQUENCY, 1, &mixing.frequency);
  alcGetIntegerv(device_->device, ALC_REFRESH, 1, &mixing.refresh);
  return mixing;
}

void OpenAlOutput::Sync(const std::vector<AudioPlayer*>& players, const MixLevels& levels) {
  Device& d = *device_;
  if (!d.context || d.suspended) return;
#ifdef __EMSCRIPTEN__
  // Until the first gesture unlocks the page's audio nothing is handed to it;
  // sources would otherwise pile up and all sound at once at the unlock. The first
  // frame after it starts each playing player where its own clock has got to.
  if (!web::AudioRunning()) return;
#endif
  d.Forget(players);
  const float musicGain = d.ducking.Advance(MusicDucking::SpeechHeard(players), d.SecondsSinceLastSync());
  for (AudioPlayer* player : players)
    if (Voice* voice = d.VoiceOf(*player)) d.Mirror(*voice, *player, musicGain, levels.For(*player));
}

// The ducking follows the sound the listener hears, which runs on the wall clock.
float OpenAlOutput::Device::SecondsSinceLastSync() {
  const auto now = std::chrono::steady_clock::now();
  const bool first = lastSync == std::chrono::steady_clock::time_point{};
  const float seconds = first ? 0.0f : std::chrono::duration<float>(now - lastSync).count();
  lastSync = now;
  return std::min(seconds, kLongestDuckingStep);
}

void OpenAlOutput::Suspend(bool suspended) {
  Device& d = *device_;
  if (!d.context || suspended == d.suspended) return;
  d.suspended = suspended;
  for (auto& [player, voice] : d.voices) {
    if (!voice.started) continue;
    if (suspended) {
      alSourcePause(voice.source);
    } else {
      alSourcePlay(voice.source);
    }
  }
}

// Drops the sources of players that are gone.
void OpenAlOutput::Device::Forget(const std::vector<AudioPlayer*>& players) {
  const std::unordered_set<const AudioPlayer*> live(players.begin(), players.end());
  for (auto it = voices.begin(); it != voices.end();) {
    if (live.count(it->first) && !it->second.player.expired()) {
      ++it;
      continue;
    }
    alDeleteSources(1, &it->second.source);
    it = voices.erase(it);
  }
}

Voice* OpenAlOutput::Device::VoiceOf(AudioPlayer& player) {
  if (auto it = voices.find(&player); it != voices.end()) return &it->second;
  Voice voice;
  alGetError();
  alGenSources(1, &voice.source);
  if (alGetError() != AL_NO_ERROR) {
    if (!warnedNoSources) log.Warning("OpenAL has no more sources; some sounds are not heard");
    warnedNoSources = true;
    return nullptr;
  }
  // Sounds are not placed in space: every source sits on the listener.
  alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(voice.source, AL_POSITION, 0, 0, 0);
  voice.player = player.weak_from_this();
  return &(voices[&player] = std::move(voice));
}

ALuint OpenAlOutput::Device::Buffer(const ClipPtr& clip) {
  if (auto it = buffers.find(clip.get()); it != buffers.end()) return it->second.second;
  ALuint buffer = 0;
  const ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  if ((clip->channels == 1 || clip->channels == 2) && clip->sampleRate > 0 && !clip->samples.empty()) {
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, format, clip->samples.data(),
                 static_cast<ALsizei>(clip->samples.size() * sizeof(clip->samples[0])), clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &buffer);
      buffer = 0;
    }
  }
  if (!buffer) log.Warning("The sound \"" + clip->name + "\" cannot be played through OpenAL");
  buffers[clip.get()] = {clip, buffer};
  return buffer;
}

void OpenAlOutput::Device::Mirror(Voice& voice, const AudioPlayer& player, float musicGain, float level) {
  float gain = player.mute ? 0.0f : std::max(0.0f, player.volume) * level;
  if (player.role == AudioPlayer::kMusicRole) gain *= musicGain;
  if (gain != voice.gain) alSourcef(voice.source, AL_GAIN, voice.gain = gain);
  const float pitch = std::max(kSlowestPitch, player.pitch);
  if (pitch != voice.pitch) alSourcef(voice.source, AL_PITCH, voice.pitch = pitch);
  // A source with a queue of buffers cannot loop by itself; its stream loops instead.
  const int loop = player.loop && !voice.stream ? AL_TRUE : AL_FALSE;
  if (loop != voice.loop) alSourcei(voice.source, AL_LOOPING, voice.loop = loop);

  if (!player.IsPlaying()) {
    if (voice.started) alSourceStop(voice.source);
    voice.started = false;
    return;
  }
  const ClipPtr& clip = player.Clip();
  if (voice.started && voice.playCount == player.PlayCount() && voice.clip == clip) {
    if (voice.stream) voice.stream->Refill(voice.source, player.loop);
    return;
  }
  // Rewound, not only stopped: the offset below is then set on a source at its
  // start. The browser's OpenAL seeks a stopped source from past its last buffer
  // and throws, so the same clip played again on one player broke the frame.
  alSourceRewind(voice.source);
  if (clip != voice.clip) {
    if (voice.stream) voice.stream->Detach(voice.source);
    voice.stream.reset();
    if (clip && clip->Streamed()) {
      voice.stream = std::make_unique<OpenAlStream>(clip);
      if (!voice.stream->Ok()) log.Warning("The sound \"" + clip->name + "\" cannot be played through OpenAL");
      alSourcei(voice.source, AL_LOOPING, voice.loop = AL_FALSE);
    } else {
      alSourcei(voice.source, AL_BUFFER, clip ? static_cast<ALint>(Buffer(clip)) : 0);
    }
    voice.clip = clip;
  }
  voice.started = true;
  voice.playCount = player.PlayCount();
  if (!clip || clip->Length() <= 0) return;
  // The player may be a frame into its clip already.
  const float offset = std::min(player.PlaybackTime(), clip->Length() * 0.999f);
  if (voice.stream) {
    voice.stream->Restart(voice.source, static_cast<int>(offset * clip->sampleRate), player.loop);
  } else {
    alSourcef(voice.source, AL_SEC_OFFSET, offset);
  }
  alSourcePlay(voice.source);
}

}  // namespace kc::sdl
