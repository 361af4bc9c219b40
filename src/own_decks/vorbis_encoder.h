#pragma once
// Mono samples encoded as an Ogg Vorbis stream, headers to the last page, in
// memory, so that the clip can be written whole in one go afterwards.
#include <string>
#include <vector>

namespace kc::decks {

// `mono` runs from -1 to 1. On failure returns false with `error` set.
bool EncodeVorbis(const std::vector<float>& mono, int sampleRate, std::string& out, std::string& error);

}  // namespace kc::decks
