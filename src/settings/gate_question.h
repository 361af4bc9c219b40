#pragma once
// The reading question of the grown-ups' gate: "Tap the 3" over a few numbers in
// random places. A child who cannot read the number picks the right one only by
// luck, and a wrong pick closes the gate, so tapping around never gets through.
#include <string>
#include <vector>

namespace kc {
class RandomSource;
}

struct GateQuestion {
  int answer = 0;
  // The numbers on show, one per choice, and the slot each choice stands in.
  std::vector<int> numbers;
  std::vector<int> slots;

  std::string Instruction() const;
};

// `choices` distinct numbers from 1 to 9, the answer one of them, placed in distinct
// slots out of `slotCount` (at least `choices`, which is at least 2 and at most 9).
GateQuestion MakeGateQuestion(kc::RandomSource& random, int choices, int slotCount);
