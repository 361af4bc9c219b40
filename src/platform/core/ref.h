#pragma once
// A reference to a scene object or a component that never dangles: it counts as
// absent once its target has been destroyed (at the end of the frame in which the
// destruction was asked for). Game code keeps these across frames, never raw pointers.
//
// The target's address is kept next to the weak reference, so reading it only asks
// whether the target still lives (one load) instead of locking a shared pointer on
// every access. That is sound because the scene is single-threaded: a target is only
// ever destroyed on the main thread, between two of its reads.
#include <cstddef>
#include <memory>

namespace kc {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& target) : target_(target), raw_(target.get()) {}
  // From a live object owned by the engine (everything handed to game code is).
  Ref(T* target) {
    if (target) {
      target_ = std::static_pointer_cast<T>(target->shared_from_this());
      raw_ = target;
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : target_(other.Weak()), raw_(other.Exists() ? other.Get() : nullptr) {}

  // The target, or null when the reference is unset or its target is gone.
  T* Get() const { return target_.expired() ? nullptr : raw_; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return !target_.expired(); }
  bool Exists() const { return !target_.expired(); }
  void Reset() {
    target_.reset();
    raw_ = nullptr;
  }

  const std::weak_ptr<T>& Weak() const { return target_; }

  // Same target (both unset counts as the same; a gone target compares by identity).
  friend bool operator==(const Ref& a, const Ref& b) {
    return !a.target_.owner_before(b.target_) && !b.target_.owner_before(a.target_);
  }

 private:
  std::weak_ptr<T> target_;
  T* raw_ = nullptr;
};

}  // namespace kc
