#pragma once
// Typed events whose subscribers are methods of live components, taking the
// object that raised the event:
//
//   button.ButtonPressedEvent.Subscribe(*this, &scr_screenStart::StartPressed);
//   button.ButtonPressedEvent.Unsubscribe(*this, &scr_screenStart::StartPressed);
//
// A subscription is known by its component and its method, so the same pair
// unsubscribes it. A subscriber whose component has been destroyed is skipped,
// never called.
#include <algorithm>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kc {

template <class Source>
class Delegate {
 public:
  template <class Owner, class Declaring>
  Delegate(Owner& owner, void (Declaring::*method)(Source&))
      : owner_(static_cast<Component*>(&owner)), method_(std::make_shared<MethodOf<Owner, Declaring>>(method)) {
    static_assert(std::is_base_of_v<Component, Owner>, "subscribers are components");
    static_assert(std::is_base_of_v<Declaring, Owner>, "the method must belong to the subscriber");
  }

  // Calls the method unless its component is gone.
  void operator()(Source& source) const {
    if (Component* owner = owner_.Get()) method_->Call(*owner, source);
  }
  bool OwnerExists() const { return owner_.Exists(); }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    return a.owner_ == b.owner_ && a.method_->Same(*b.method_);
  }

 private:
  struct Method {
    virtual ~Method() = default;
    virtual void Call(Component& owner, Source& source) const = 0;
    virtual bool Same(const Method& other) const = 0;
  };
  // Methods compare by the class that declares them, so a subscription made
  // through a derived class's reference matches one made through the base's.
  template <class Declaring>
  struct DeclaredIn : Method {
    explicit DeclaredIn(void (Declaring::*m)(Source&)) : method(m) {}
    bool Same(const Method& other) const override {
      auto* same = dynamic_cast<const DeclaredIn<Declaring>*>(&other);
      return same && same->method == method;
    }
    void (Declaring::*method)(Source&);
  };
  template <class Owner, class Declaring>
  struct MethodOf final : DeclaredIn<Declaring> {
    using DeclaredIn<Declaring>::DeclaredIn;
    void Call(Component& owner, Source& source) const override {
      (static_cast<Owner&>(owner).*(this->method))(source);
    }
  };

  Ref<Component> owner_;
  std::shared_ptr<const Method> method_;
};

// An ordered list of delegates. Raising calls each subscriber once, in the
// order of subscription, synchronously. The list is read from a copy taken when
// the raising begins, so handlers may subscribe and unsubscribe freely: the change
// applies from the next raising on.
template <class Source>
class Event {
 public:
  template <class Owner, class Declaring>
  void Subscribe(Owner& owner, void (Declaring::*method)(Source&)) {
    Subscribe(Delegate<Source>(owner, method));
  }
  template <class Owner, class Declaring>
  void Unsubscribe(Owner& owner, void (Declaring::*method)(Source&)) {
    Unsubscribe(Delegate<Source>(owner, method));
  }
  void Subscribe(Delegate<Source> subscriber) {
    // Subscribers that were destroyed without unsubscribing go here, so a
    // long-lived button does not collect them.
    subscribers_.erase(std::remove_if(subscribers_.begin(), subscribers_.end(),
                                      [](const Delegate<Source>& d) { return !d.OwnerExists(); }),
                       subscribers_.end());
    subscribers_.push_back(std::move(subscriber));
  }
  // Removes the latest matching subscription; one that was never made is ignored.
  void Unsubscribe(const Delegate<Source>& subscriber) {
    auto found = std::find(subscribers_.rbegin(), subscribers_.rend(), subscriber);
    if (found != subscribers_.rend()) subscribers_.erase(std::next(found).base());
  }

  void Raise(Source& source) const {
    const std::vector<Delegate<Source>> snapshot = subscribers_;
    for (const Delegate<Source>& subscriber : snapshot) subscriber(source);
  }

 private:
  std::vector<Delegate<Source>> subscribers_;
};

}  // namespace kc
