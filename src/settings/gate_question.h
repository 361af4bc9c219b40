#pragma once
// The reading question of the grown-ups' gate: a sum of two numbers written in
// words ("What is eight plus seven?") over a few two-digit numbers near the answer.
// A child who knows digits finds none in the question to match, one who can neither
// read the words nor add picks the right number only by luck, and a wrong pick closes
// the gate, so tapping around never gets through.
#include <string>
#include <vector>

namespace kc {
class RandomSource;
}

struct GateQuestion {
  int first = 0, second = 0;  // the numbers added, from 2 to 9
  int answer = 0;             // their sum, from 11 to 18
  // The numbers on show, one per choice, and the slot each choice stands in.
  std::vector<int> numbers;
  std::vector<int> slots;

  std::string Instruction() const;
};

// `choices` distinct numbers from 10 to 20 near the answer, the answer one of them,
// placed in distinct slots out of `slotCount` (at least `choices`, which is at
// least 2 and at most 9).
GateQuestion MakeGateQuestion(kc::RandomSource& random, int choices, int slotCount);

// "two" to "nine".
std::string NumberInWords(int number);
