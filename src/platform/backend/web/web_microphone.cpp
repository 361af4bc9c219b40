/*
 * Drives the page's recorder: its numeric start answer becomes true or a sentence to show, and the
 * samples it has waiting are copied out on request. The class has no fields of its own; the
 * recording and its sample rate are kept on the page's side.
 */
#include "platform/backend/web/web_microphone.h"

extern "C" {
int kc_web_microphone_start();
void kc_web_microphone_stop();
void kc_web_microphone_close();
int kc_web_microphone_available();
int kc_web_microphone_take(float* out, int most);
int kc_web_microphone_rate();
}

namespace kc::web {

namespace {

// What kc_web_microphone_start answers; web_microphone.js keeps the same numbers.
enum StartAnswer {
  kRecording = 0,
  kAsking = 1,
  kRefused = 2,
  kNoMicrophone = 3,
  kNotOffered = 4,  // no getUserMedia: an insecure page, or a browser without it
  kFailed = 5,
};

}  // namespace

WebMicrophone::~WebMicrophone() { kc_web_microphone_close(); }

bool WebMicrophone::Start(std::string& why) {
  // `why` is written only when the answer is not kRecording; kFailed and any unlisted number share
  // the last message.
  switch (kc_web_microphone_start()) {
    case kRecording:
      return true;
    case kAsking:
      why = "Allow the microphone when the browser asks, then tap record again.";
      return false;
    case kRefused:
      why = "The microphone could not be used (was it refused?). Allow it in the browser's settings for this "
            "page, then tap record again.";
      return false;
    case kNoMicrophone:
      why = "No microphone was found.";
      return false;
    case kNotOffered:
      why = "Recording is not possible here: the browser offers the microphone only to pages opened with https.";
      return false;
    default:
      why = "The microphone could not be used: the browser could not start it.";
      return false;
  }
}

void WebMicrophone::Stop() { kc_web_microphone_stop(); }

std::vector<float> WebMicrophone::Take(float /*realStep*/) {
  // The buffer is sized by what is waiting, then cut to the count really copied: with 800 waiting
  // and 512 taken, 512 samples are returned.
  std::vector<float> out(static_cast<std::size_t>(kc_web_microphone_available()));
  if (out.empty()) return out;
  out.resize(static_cast<std::size_t>(kc_web_microphone_take(out.data(), static_cast<int>(out.size()))));
  return out;
}

int WebMicrophone::SampleRate() const { return kc_web_microphone_rate(); }

}  // namespace kc::web
