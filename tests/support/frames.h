#pragma once
// Game time in frames of a fixed step, counted one way in every test.
#include <cmath>

namespace kc::test {

// The frames that `seconds` of game time take on a clock of `step` seconds a frame:
// whatever starts in one frame is over in the frame this many later, the first in
// which the time summed since its start reaches `seconds` (so a part frame counts
// as a whole one). Seconds written as decimals or kept as floats are seldom exact in
// binary, so a quotient within a thousandth of a whole number of frames counts as
// that number.
inline long FramesFor(double seconds, double step) { return static_cast<long>(std::ceil(seconds / step - 1e-3)); }

}  // namespace kc::test
