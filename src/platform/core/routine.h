#pragma once
// Stepped routines: C++20 coroutines that suspend until the next frame or for a
// wait in game time, resumed by the engine in the frame's routine phase.
//
//   Routine Hop() { co_await WaitSeconds{0.2f}; ...; co_await NextFrame{}; ... }
#include <exception>
#include <utility>

#include "platform/core/coroutine.h"

namespace kc {

struct RoutineWait {
  enum class Kind { None, NextFrame, GameSeconds } kind = Kind::None;
  float seconds = 0;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    // Starting a routine runs its first step at once; the engine resumes it.
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool Done() const { return !handle_ || handle_.done(); }
  // Runs until the next suspension; rethrows what the routine threw.
  void Resume() {
    handle_.resume();
    if (handle_.promise().error) std::rethrow_exception(std::exchange(handle_.promise().error, nullptr));
  }
  const RoutineWait& Wait() const { return handle_.promise().wait; }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// co_await NextFrame{}: resume in the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {RoutineWait::Kind::NextFrame, 0}; }
  void await_resume() const noexcept {}
};

// co_await WaitSeconds{s}: resume in the first routine phase at least s seconds of
// game time later (game time stands still while the time scale is 0).
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {RoutineWait::Kind::GameSeconds, seconds};
  }
  void await_resume() const noexcept {}
};

}  // namespace kc
