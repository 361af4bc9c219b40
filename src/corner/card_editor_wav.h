#pragma once
// A recording as the deck code reads it: mono 16-bit PCM in a WAV file.
#include <string>
#include <vector>

namespace kc::corner {

// Writes `mono` (-1 to 1, clipped beyond) at `sampleRate` to `path`. On failure
// returns false with `error` saying why.
bool WriteMonoWav(const std::string& path, const std::vector<float>& mono, int sampleRate, std::string& error);

}  // namespace kc::corner
