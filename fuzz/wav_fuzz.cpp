/*
 * Hands any bytes to the shared clip check as WAV sound.
 */
#include "clip_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzClip(data, size, kc::ClipFormat::Wav, "sounds/fuzz.wav");
}
