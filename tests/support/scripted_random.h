#pragma once
// A RandomSource that plays back values the test queued, so a test chooses every
// "random" outcome and can check the bounds each draw asked for.
#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/random.h"

namespace kc {

// Every draw takes the next queued value of its kind and is recorded, even a draw
// over an empty range. A draw with nothing queued, or a queued value outside the
// draw's bounds, fails the test; the draw then gives its lower bound so the code
// under test still sees a value it was promised and cannot index out of range.
class ScriptedRandom final : public RandomSource {
 public:
  void QueueInt(int value) { queuedInts_.push_back(value); }
  void QueueFloat(float value) { queuedFloats_.push_back(value); }

  int Range(int a, int b) override {
    intDraws.emplace_back(a, b);
    if (queuedInts_.empty()) {
      ADD_FAILURE() << "Range(" << a << ", " << b << ") drawn with no int queued";
      return a;
    }
    const int value = queuedInts_.front();
    queuedInts_.pop_front();
    // An empty range may only give a, as SeededRandom does.
    const bool inBounds = b > a ? (a <= value && value < b) : value == a;
    if (!inBounds) {
      ADD_FAILURE() << "queued int " << value << " lies outside Range(" << a << ", " << b << ")";
      return a;
    }
    return value;
  }

  float Range(float a, float b) override {
    floatDraws.emplace_back(a, b);
    if (queuedFloats_.empty()) {
      ADD_FAILURE() << "Range(" << a << "f, " << b << "f) drawn with no float queued";
      return a;
    }
    const float value = queuedFloats_.front();
    queuedFloats_.pop_front();
    // Both ends are included; the comparisons also reject a queued NaN.
    const bool inBounds = std::min(a, b) <= value && value <= std::max(a, b);
    if (!inBounds) {
      ADD_FAILURE() << "queued float " << value << " lies outside Range(" << a << "f, " << b
                    << "f)";
      return a;
    }
    return value;
  }

  std::vector<std::pair<int, int>> intDraws;
  std::vector<std::pair<float, float>> floatDraws;

 private:
  std::deque<int> queuedInts_;
  std::deque<float> queuedFloats_;
};

}  // namespace kc
