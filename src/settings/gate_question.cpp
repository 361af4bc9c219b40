#include "settings/gate_question.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/core/random.h"

namespace {

// The answer is at least 11, so that it shares no digit-for-digit look with either
// number in the question, and the choices stay two-digit numbers.
constexpr int kSmallestAddend = 2;
constexpr int kLargestAddend = 9;
constexpr int kSmallestSum = 11;
constexpr int kSmallestChoice = 10;
constexpr int kLargestChoice = 20;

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

std::string NumberInWords(int number) {
  static const char* const kWords[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
  if (number < 0 || number > 9) throw std::invalid_argument("no word for " + std::to_string(number));
  return kWords[number];
}

std::string GateQuestion::Instruction() const {
  return "What is " + NumberInWords(first) + " plus " + NumberInWords(second) + "?";
}

GateQuestion MakeGateQuestion(kc::RandomSource& random, int choices, int slotCount) {
  if (choices < 2 || choices > 9 || slotCount < choices)
    throw std::invalid_argument("gate question: " + std::to_string(choices) + " choices in " +
                                std::to_string(slotCount) + " slots");
  GateQuestion q;
  do {
    q.first = random.Range(kSmallestAddend, kLargestAddend + 1);
    q.second = random.Range(kSmallestAddend, kLargestAddend + 1);
  } while (q.first + q.second < kSmallestSum);
  q.answer = q.first + q.second;
  // The wrong numbers lie close by on either side, so that the right one is not the
  // odd one out; the answer takes a random place among them.
  const int low = std::max(kSmallestChoice, q.answer - choices);
  const int high = std::min(kLargestChoice, q.answer + choices);
  std::vector<int> others;
  for (int n = low; n <= high; ++n)
    if (n != q.answer) others.push_back(n);
  q.numbers.push_back(q.answer);
  for (int i : PickDistinct(random, static_cast<int>(others.size()), choices - 1))
    q.numbers.push_back(others[static_cast<std::size_t>(i)]);
  std::sort(q.numbers.begin(), q.numbers.end());
  q.slots = PickDistinct(random, slotCount, choices);
  std::sort(q.slots.begin(), q.slots.end());
  return q;
}
