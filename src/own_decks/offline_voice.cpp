#include "own_decks/offline_voice.h"

#include <map>
#include <mutex>

extern "C" {
#include <flite/flite.h>
cst_voice* register_cmu_us_slt(const char* voxdir);
}

namespace kc::decks {

namespace {

cst_voice* Voice() {
  static std::once_flag once;
  static cst_voice* voice = nullptr;
  std::call_once(once, [] {
    flite_init();
    voice = register_cmu_us_slt(nullptr);
  });
  return voice;
}

}  // namespace

Samples Speak(const std::string& text) {
  // flite keeps its state in the voice: one text at a time. A deck asks "What is
  // this?" on most cards, so each text is spoken once.
  static std::mutex speaking;
  static std::map<std::string, Samples> spoken;
  const std::lock_guard<std::mutex> lock(speaking);
  if (auto it = spoken.find(text); it != spoken.end()) return it->second;
  Samples& out = spoken[text];
  cst_voice* voice = Voice();
  if (!voice) return out;
  cst_wave* wave = flite_text_to_wave(text.c_str(), voice);
  if (!wave) return out;
  out.sampleRate = cst_wave_sample_rate(wave);
  const int n = cst_wave_num_samples(wave) * cst_wave_num_channels(wave);
  out.mono.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out.mono.push_back(cst_wave_samples(wave)[i] / 32768.0f);
  delete_wave(wave);
  return out;
}

}  // namespace kc::decks
