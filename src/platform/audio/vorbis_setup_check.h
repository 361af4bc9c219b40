#pragma once
// A walk over the codebooks of a Vorbis setup header, before the decoder reads
// them. stb_vorbis computes a lookup table's size with floating point from the
// codebook's dimensions and entries, and a codebook of no dimensions makes that
// an undefined conversion of infinity to int; it also overflows int on codewords
// of 31 or 32 bits. Such headers are refused here.
#include <cstdint>
#include <vector>

namespace kc {

// `packet` is the whole setup header packet (type 5, "vorbis", the codebooks,
// ...). False when a codebook is damaged, has a lookup table but no dimensions
// or a codeword longer than 30 bits, or the packet ends inside the codebooks.
bool VorbisCodebooksSound(const std::vector<std::uint8_t>& packet);

}  // namespace kc
