/*
 * Fills in a cover's missing clip by speaking its title, and keeps the outcome on the cover, so
 * later calls return at once whether it worked or not.
 */
#include "cards/spoken_title.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "cards/scr_DeckCover.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#ifdef KC_HAVE_CORNER
#include "own_decks/offline_voice.h"
#endif

namespace {

kc::ClipPtr Spoken(const std::string& title) {
#ifdef KC_HAVE_CORNER
  const kc::decks::Samples said = kc::decks::Speak(title);
  // Null tells GiveSpokenTitle that nothing was spoken; an empty clip would pass for a name and
  // suppress the warning.
  if (said.mono.empty() || said.sampleRate <= 0) return nullptr;
  auto clip = std::make_shared<kc::SoundClip>();
  clip->name = "title";
  clip->sampleRate = said.sampleRate;
  clip->channels = 1;
  clip->samples.reserve(said.mono.size());
  // Clamped first because a louder sample could overflow 16 bits: 1.2 becomes 32767, -1.0 becomes
  // -32767, and 0.5 gives 16383.5, rounded to 16384.
  for (float s : said.mono)
    clip->samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
  return clip;
#else
  (void)title;
  return nullptr;
#endif
}

}  // namespace

void GiveSpokenTitle(kc::Engine& engine, scr_DeckCover& cover, const std::string& deckFile) {
  if (cover.clip || cover.silenceNoted) return;
  cover.clip = Spoken(cover.title);
  if (cover.clip) return;
  // Set only on failure, so a cover left without a clip is tried and logged once.
  cover.silenceNoted = true;
  engine.GetLog().Warning(deckFile + ": the deck has no spoken name (its scr_DeckCover has no \"clip\"); nothing is heard "
                                     "when it is picked");
}
