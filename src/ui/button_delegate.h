#pragma once
// The callback type of the touch button's events. A subscriber is a method of a
// live component taking the button that raised the event:
//
//   button.ButtonPressedEvent.Subscribe(*this, &scr_startScreen::StartPressed);
//   button.ButtonPressedEvent.Unsubscribe(*this, &scr_startScreen::StartPressed);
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

class scr_button;

class ButtonDelegate {
 public:
  template <class Owner, class Declaring>
  ButtonDelegate(Owner& owner, void (Declaring::*method)(scr_button&))
      : owner_(static_cast<kc::Component*>(&owner)), method_(std::make_shared<MethodOf<Owner, Declaring>>(method)) {
    static_assert(std::is_base_of_v<kc::Component, Owner>, "button subscribers are components");
    static_assert(std::is_base_of_v<Declaring, Owner>, "the method must belong to the subscriber");
  }

  // Calls the method unless its component is gone.
  void operator()(scr_button& source) const {
    if (kc::Component* owner = owner_.Get()) method_->Call(*owner, source);
  }
  bool OwnerExists() const { return owner_.Exists(); }

  friend bool operator==(const ButtonDelegate& a, const ButtonDelegate& b) {
    return a.owner_ == b.owner_ && a.method_->Same(*b.method_);
  }

 private:
  struct Method {
    virtual ~Method() = default;
    virtual void Call(kc::Component& owner, scr_button& source) const = 0;
    virtual bool Same(const Method& other) const = 0;
  };
  // Methods compare by the class that declares them, so a subscription made
  // through a derived class's reference matches one made through the base's.
  template <class Declaring>
  struct DeclaredIn : Method {
    explicit DeclaredIn(void (Declaring::*m)(scr_button&)) : method(m) {}
    bool Same(const Method& other) const override {
      auto* same = dynamic_cast<const DeclaredIn<Declaring>*>(&other);
      return same && same->method == method;
    }
    void (Declaring::*method)(scr_button&);
  };
  template <class Owner, class Declaring>
  struct MethodOf final : DeclaredIn<Declaring> {
    using DeclaredIn<Declaring>::DeclaredIn;
    void Call(kc::Component& owner, scr_button& source) const override {
      (static_cast<Owner&>(owner).*(this->method))(source);
    }
  };

  kc::Ref<kc::Component> owner_;
  std::shared_ptr<const Method> method_;
};

// An ordered list of ButtonDelegates. Raising calls each subscriber once, in the
// order of subscription, synchronously. The list is read from a copy taken when
// the raising begins, so handlers may subscribe and unsubscribe freely: the change
// applies from the next raising on.
class ButtonEvent {
 public:
  template <class Owner, class Declaring>
  void Subscribe(Owner& owner, void (Declaring::*method)(scr_button&)) {
    Subscribe(ButtonDelegate(owner, method));
  }
  template <class Owner, class Declaring>
  void Unsubscribe(Owner& owner, void (Declaring::*method)(scr_button&)) {
    Unsubscribe(ButtonDelegate(owner, method));
  }
  void Subscribe(ButtonDelegate subscriber) {
    // Subscribers that were destroyed without unsubscribing go here, so a
    // long-lived button does not collect them.
    subscribers_.erase(std::remove_if(subscribers_.begin(), subscribers_.end(),
                                      [](const ButtonDelegate& d) { return !d.OwnerExists(); }),
                       subscribers_.end());
    subscribers_.push_back(std::move(subscriber));
  }
  // Removes the latest matching subscription; one that was never made is ignored.
  void Unsubscribe(const ButtonDelegate& subscriber) {
    auto found = std::find(subscribers_.rbegin(), subscribers_.rend(), subscriber);
    if (found != subscribers_.rend()) subscribers_.erase(std::next(found).base());
  }

  void Raise(scr_button& source) const {
    const std::vector<ButtonDelegate> snapshot = subscribers_;
    for (const ButtonDelegate& subscriber : snapshot) subscriber(source);
  }

 private:
  std::vector<ButtonDelegate> subscribers_;
};
