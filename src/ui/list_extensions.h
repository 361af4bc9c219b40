#pragma once
// Picking, popping and shuffling for the game's lists. Every random choice goes
// through the shared RandomSource so a seed replays the same deal of cards.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/random.h"

namespace kc {

// Lookups that find nothing give T{} (nullptr, 0, false) rather than failing:
// callers ask "is there a card left?" and an empty deck is an ordinary answer.
class ListExtensions {
 public:
  ListExtensions() = delete;

  template <typename T>
  static T PickRandom(const std::vector<T>& source, RandomSource& rng) {
    if (source.empty()) return T{};
    return source[RandomIndex(source, rng)];
  }

  template <typename T>
  static T PopRandom(std::vector<T>& source, RandomSource& rng) {
    if (source.empty()) return T{};
    return RemoveAt(source, RandomIndex(source, rng));
  }

  template <typename T>
  static T First(const std::vector<T>& source) {
    if (source.empty()) return T{};
    return source.front();
  }

  template <typename T>
  static T Last(const std::vector<T>& source) {
    if (source.empty()) return T{};
    return source.back();
  }

  // The pops move the element out instead of copying it through First/Last, so
  // they also work for move-only elements and never copy a heavy one.
  template <typename T>
  static T PopFirst(std::vector<T>& source) {
    if (source.empty()) return T{};
    return RemoveAt(source, 0);
  }

  template <typename T>
  static T PopLast(std::vector<T>& source) {
    if (source.empty()) return T{};
    return RemoveAt(source, source.size() - 1);
  }

  // Past the end is a miss like an empty list; a negative index can only come
  // from a caller's arithmetic going wrong, so it is reported, not absorbed.
  template <typename T>
  static T Pop(std::vector<T>& source, int index) {
    if (index < 0) {
      throw std::out_of_range("ListExtensions::Pop: negative index " + std::to_string(index));
    }
    if (static_cast<std::size_t>(index) >= source.size()) return T{};
    return RemoveAt(source, static_cast<std::size_t>(index));
  }

  // Shallow on purpose: a clone of card pointers still points at the same cards.
  template <typename T>
  static std::vector<T> Clone(const std::vector<T>& source) {
    return source;
  }

  // Fisher–Yates from the end: one draw per position with a shrinking bound,
  // which makes every order equally likely and keeps the draw count fixed.
  template <typename T>
  static void Shuffle(std::vector<T>& list, RandomSource& rng) {
    for (std::size_t n = list.size(); n > 1; --n) {
      const auto k = static_cast<std::size_t>(rng.Range(0, static_cast<int>(n)));
      SwapElements(list, k, n - 1);
    }
  }

  template <typename T>
  static void SwitchPlaces(std::vector<T>& list, int indexOne, int indexTwo) {
    if (!HoldsIndex(list, indexOne) || !HoldsIndex(list, indexTwo)) return;
    SwapElements(list, static_cast<std::size_t>(indexOne), static_cast<std::size_t>(indexTwo));
  }

 private:
  template <typename T>
  static std::size_t RandomIndex(const std::vector<T>& source, RandomSource& rng) {
    return static_cast<std::size_t>(rng.Range(0, static_cast<int>(source.size())));
  }

  template <typename T>
  static bool HoldsIndex(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
  }

  template <typename T>
  static T RemoveAt(std::vector<T>& source, std::size_t index) {
    T removed = std::move(source[index]);
    source.erase(source.begin() + static_cast<std::ptrdiff_t>(index));
    return removed;
  }

  // A hand-written swap rather than std::swap so std::vector<bool>'s proxy
  // references work too; equal indices are skipped to avoid a self-move.
  template <typename T>
  static void SwapElements(std::vector<T>& list, std::size_t one, std::size_t two) {
    if (one == two) return;
    T held = std::move(list[one]);
    list[one] = std::move(list[two]);
    list[two] = std::move(held);
  }
};

}  // namespace kc
