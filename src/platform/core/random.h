#pragma once
// The one shared random generator. Draws are our own arithmetic on a 64-bit
// Mersenne twister, not <random>'s distributions, whose results differ between
// standard libraries: a seed must replay the same game natively and on the web.
#include <cstdint>
#include <random>

namespace kc {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A whole number from a up to b - 1; a when the range is empty (b <= a).
  virtual int Range(int a, int b) = 0;
  // A real number from a to b, both included.
  virtual float Range(float a, float b) = 0;
};

class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed = 0) : engine_(seed) {}
  void Seed(std::uint64_t seed) { engine_.seed(seed); }
  int Range(int a, int b) override;
  float Range(float a, float b) override;

 private:
  std::mt19937_64 engine_;
};

}  // namespace kc
