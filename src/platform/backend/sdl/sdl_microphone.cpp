/*
 * Start opens the capture device once and keeps it for later recordings; Stop merely pauses it, so
 * samples queued by then can still be taken. Take empties SDL's queue into a vector, which is
 * empty while no device is open.
 */
#include "platform/backend/sdl/sdl_microphone.h"

#include <SDL.h>

namespace kc::sdl {

namespace {
constexpr int kWantedRate = 44100;
}

SdlMicrophone::~SdlMicrophone() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMicrophone::Start(std::string& why) {
  if (device_ == 0) {
    // After a failed open the subsystem stays initialised, so another Start does not initialise it
    // again and the destructor's single quit balances it.
    if (!initialised_) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("Recording is not possible here: ") + SDL_GetError();
        return false;
      }
      initialised_ = true;
    }
    if (SDL_GetNumAudioDevices(1) <= 0) {
      why = "No microphone was found.";
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    // Just the frequency may differ from what was asked; SDL converts the rest to mono floats.
    // Hence the rate is read back from have.
    device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      why = std::string("The microphone could not be used (was it refused?): ") + SDL_GetError();
      return false;
    }
    sampleRate_ = have.freq;
  }
  // Drops what an earlier recording left in the queue before capture resumes.
  SDL_ClearQueuedAudio(device_);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlMicrophone::Stop() {
  if (device_ != 0) SDL_PauseAudioDevice(device_, 1);
}

std::vector<float> SdlMicrophone::Take(float /*realStep*/) {
  std::vector<float> out;
  if (device_ == 0) return out;
  const Uint32 bytes = SDL_GetQueuedAudioSize(device_);
  out.resize(bytes / sizeof(float));
  const Uint32 got = SDL_DequeueAudio(device_, out.data(), static_cast<Uint32>(out.size() * sizeof(float)));
  out.resize(got / sizeof(float));
  return out;
}

}  // namespace kc::sdl
