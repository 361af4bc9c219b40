#pragma once
// The microphone in the browser: getUserMedia, captured on the page's own audio
// context and handed to the game a frame at a time (the JavaScript half is
// web_microphone.js). SDL's own capture is left out of the web build: it reports
// neither a refusal nor a missing microphone, which a parent must be told.
//
// The browser asks the user first, and answers later. The first Start() asks and
// returns false with a note to tap record again once allowed; from then on Start()
// records at once. A refusal, no microphone or a page the browser gives none to
// (plain http) is the reason a later Start() gives; each such Start() asks again,
// so a grown-up who allowed it in the site settings only taps again. Ten seconds
// after a recording the microphone is let go (the browser's recording sign goes
// out); the next Start() records at once and has the sound from when the browser
// gives the microphone back, a moment later.
#include "platform/audio/microphone.h"

namespace kc::web {

class WebMicrophone final : public Microphone {
 public:
  WebMicrophone() = default;
  ~WebMicrophone() override;
  WebMicrophone(const WebMicrophone&) = delete;
  WebMicrophone& operator=(const WebMicrophone&) = delete;

  bool Start(std::string& why) override;
  void Stop() override;
  std::vector<float> Take(float realStep) override;
  int SampleRate() const override;
};

}  // namespace kc::web
