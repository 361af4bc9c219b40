/*
 * Draws a random reading question: distinct digits, a distinct slot for each, and one of those
 * digits as the answer. The numbers and slots come from the same partial shuffle and pair up by
 * index, so numbers[i] stands in slots[i].
 */
#include "settings/gate_question.h"

#include <stdexcept>
#include <utility>

#include "platform/core/random.h"

namespace {

// The first `count` of 0..n-1 in a random order (a partial Fisher-Yates shuffle).
std::vector<int> PickDistinct(kc::RandomSource& random, int n, int count) {
  std::vector<int> pool(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) pool[static_cast<std::size_t>(i)] = i;
  for (int i = 0; i < count; ++i) {
    // Drawing from i onwards leaves the entries already settled alone, so nothing repeats: with n
    // = 9 and i = 2, j falls in 2..8.
    const int j = random.Range(i, n);
    std::swap(pool[static_cast<std::size_t>(i)], pool[static_cast<std::size_t>(j)]);
  }
  pool.resize(static_cast<std::size_t>(count));
  return pool;
}

}  // namespace

std::string GateQuestion::Instruction() const { return "Tap the " + std::to_string(answer); }

GateQuestion MakeGateQuestion(kc::RandomSource& random, int choices, int slotCount) {
  if (choices < 2 || choices > 9 || slotCount < choices)
    throw std::invalid_argument("gate question: " + std::to_string(choices) + " choices in " +
                                std::to_string(slotCount) + " slots");
  GateQuestion q;
  // The pool holds 0..8, so adding 1 gives 1..9.
  for (int digit : PickDistinct(random, 9, choices)) q.numbers.push_back(digit + 1);
  q.slots = PickDistinct(random, slotCount, choices);
  q.answer = q.numbers[static_cast<std::size_t>(random.Range(0, choices))];
  return q;
}
