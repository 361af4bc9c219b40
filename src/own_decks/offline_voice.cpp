#include "own_decks/offline_voice.h"

#include <cstdio>
#include <map>
#include <mutex>

extern "C" {
#include <flite/flite.h>
#ifdef KC_OFFLINE_VOICE_FILE
void usenglish_init(cst_voice* v);
cst_lexicon* cmu_lex_init(void);
#else
cst_voice* register_cmu_us_slt(const char* voxdir);
#endif
}

namespace kc::decks {

namespace {

#ifdef KC_OFFLINE_VOICE_FILE
// The web build reads the voice from a file the page fetches when the grown-ups'
// corner opens: compiled in, its tables would be most of the game's first
// download. Until the file is there the voice is tried again at each text.
cst_voice* LoadVoice() {
  static const bool languages = [] {
    flite_add_lang("eng", usenglish_init, cmu_lex_init);
    flite_add_lang("usenglish", usenglish_init, cmu_lex_init);
    return true;
  }();
  (void)languages;
  if (FILE* file = std::fopen(KC_OFFLINE_VOICE_FILE, "rb")) {
    std::fclose(file);
    return flite_voice_load(KC_OFFLINE_VOICE_FILE);
  }
  return nullptr;
}
#else
cst_voice* LoadVoice() { return register_cmu_us_slt(nullptr); }
#endif

// Called with Speak's lock held.
cst_voice* Voice() {
  static std::once_flag once;
  static cst_voice* voice = nullptr;
  std::call_once(once, [] { flite_init(); });
  if (!voice) voice = LoadVoice();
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
  cst_voice* voice = Voice();
  if (!voice) return {};
  Samples& out = spoken[text];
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
