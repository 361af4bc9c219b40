#include "platform/audio/vorbis_setup_check.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace kc {
namespace {

// Vorbis packs fields least significant bit first.
class BitReader {
 public:
  BitReader(const std::vector<std::uint8_t>& bytes, std::size_t startByte)
      : bytes_(bytes), bit_(startByte * 8) {}

  std::optional<std::uint32_t> Read(int bits) {
    if (bytes_.size() * 8 - bit_ < static_cast<std::size_t>(bits)) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < bits; ++i, ++bit_)
      value |= static_cast<std::uint32_t>((bytes_[bit_ / 8] >> (bit_ % 8)) & 1u) << i;
    return value;
  }
  bool Skip(std::uint64_t bits) {
    if (bytes_.size() * 8 - bit_ < bits) return false;
    bit_ += static_cast<std::size_t>(bits);
    return true;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t bit_;
};

int BitsFor(std::uint32_t value) {
  int bits = 0;
  for (; value; value >>= 1) ++bits;
  return bits;
}

// base^exponent, or anything above `limit` once it passes it.
std::uint64_t PowerUpTo(std::uint64_t base, std::uint32_t exponent, std::uint64_t limit) {
  std::uint64_t power = 1;
  for (std::uint32_t i = 0; i < exponent && power <= limit; ++i) power *= base;
  return power;
}

// The largest r with r^dimensions <= entries (dimensions > 0): a floating-point
// guess, then made exact in whole numbers.
std::uint64_t Lookup1Values(std::uint32_t entries, std::uint32_t dimensions) {
  auto r = static_cast<std::uint64_t>(std::pow(static_cast<double>(entries), 1.0 / dimensions));
  while (r > 0 && PowerUpTo(r, dimensions, entries) > entries) --r;
  while (PowerUpTo(r + 1, dimensions, entries) <= entries) ++r;
  return r;
}

// The decoder masks with (1 << length) - 1 in int, which overflows for codewords
// of 31 or 32 bits; encoders never make codewords nearly that long.
constexpr std::uint32_t kMaxCodewordBits = 30;

bool CodebookSound(BitReader& in) {
  const auto sync = in.Read(24), dimensions = in.Read(16), entries = in.Read(24), ordered = in.Read(1);
  if (!ordered || *sync != 0x564342) return false;
  if (*ordered) {
    const auto first = in.Read(5);
    if (!first) return false;
    // Lengths rise by one from the first, each taken by a run of entries.
    for (std::uint32_t entry = 0, length = *first + 1; entry < *entries; ++length) {
      const auto number = in.Read(BitsFor(*entries - entry));
      if (!number || *number > *entries - entry || (*number > 0 && length > kMaxCodewordBits)) return false;
      entry += *number;
    }
  } else {
    const auto sparse = in.Read(1);
    if (!sparse) return false;
    for (std::uint32_t entry = 0; entry < *entries; ++entry) {
      const auto used = *sparse ? in.Read(1) : std::optional<std::uint32_t>(1);
      if (!used) return false;
      if (!*used) continue;
      const auto length = in.Read(5);
      if (!length || *length + 1 > kMaxCodewordBits) return false;
    }
  }
  const auto lookupType = in.Read(4);
  if (!lookupType || *lookupType > 2) return false;
  if (*lookupType == 0) return true;
  if (*dimensions == 0 || !in.Skip(64)) return false;  // minimum and delta
  const auto valueBits = in.Read(4), sequence = in.Read(1);
  if (!sequence) return false;
  const std::uint64_t values =
      *lookupType == 1 ? Lookup1Values(*entries, *dimensions) : std::uint64_t{*entries} * *dimensions;
  return in.Skip(values * (*valueBits + 1));
}

}  // namespace

bool VorbisCodebooksSound(const std::vector<std::uint8_t>& packet) {
  constexpr std::size_t kHeaderBytes = 7;  // type and "vorbis"
  if (packet.size() < kHeaderBytes || packet[0] != 5 || std::memcmp(&packet[1], "vorbis", 6) != 0) return false;
  BitReader in(packet, kHeaderBytes);
  const auto count = in.Read(8);
  if (!count) return false;
  for (std::uint32_t i = 0; i <= *count; ++i)
    if (!CodebookSound(in)) return false;
  return true;
}

}  // namespace kc
