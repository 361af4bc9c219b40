// Any bytes as a parent's MP3 recording: decoded or refused with a reason, and a
// decoded one has a rate and samples in range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "own_decks/card_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kc::decks::Samples samples;
  std::string error;
  const bool ok = kc::decks::DecodeMp3(std::string_view(reinterpret_cast<const char*>(data), size), samples, error);
  if (ok == !error.empty()) std::abort();
  if (ok && (samples.sampleRate <= 0 || samples.mono.empty())) std::abort();
  for (float s : samples.mono)
    if (!std::isfinite(s) || std::fabs(s) > 1.0f) std::abort();
  return 0;
}
