#pragma once
// What the engine knows about a component class: its name, how to make one, its
// authored fields and the named messages it answers. Each class declares these once
// in a static Describe(TypeBuilder<Self>&); the one declaration serves loading from
// content files, cloning, and errors that name the bad field.
//
//   KC_DEFINE_COMPONENT(scr_Message)
//   void scr_Message::Describe(kc::TypeBuilder<scr_Message>& t) {
//     t.Field("time", &scr_Message::time);
//     t.Message("EnableCardButton", &scr_Message::EnableCardButton);
//   }
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/block_pool.h"
#include "platform/core/field_codec.h"
#include "platform/core/message.h"

namespace kc {

class Component;
class Log;

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const nlohmann::json&, LoadContext&)> load;
  std::function<void(const Component& from, Component& to, CloneContext&)> copy;
};

// A message's name with its hash worked out once, for looking it up in the class
// of each component of an object.
struct MessageName {
  explicit MessageName(const std::string& name) : text(name), hash(std::hash<std::string>{}(name)) {}
  const std::string& text;
  std::size_t hash;
};

struct MessageNameHash {
  using is_transparent = void;
  std::size_t operator()(const std::string& name) const { return std::hash<std::string>{}(name); }
  std::size_t operator()(const MessageName& name) const { return name.hash; }
};

struct MessageNameEqual {
  using is_transparent = void;
  bool operator()(const std::string& a, const std::string& b) const { return a == b; }
  bool operator()(const MessageName& a, const std::string& b) const { return a.text == b; }
  bool operator()(const std::string& a, const MessageName& b) const { return a == b.text; }
};

struct MessageInfo {
  bool takesArgument = false;
  // Returns false when the argument cannot be converted to the parameter's type.
  std::function<bool(Component&, const MessageArg&)> invoke;
};

class ComponentType {
 public:
  // `ticks`: the class has a frame tick of its own; components without one are
  // passed over by the frame's tick phase.
  ComponentType(std::string name, std::function<std::shared_ptr<Component>(std::shared_ptr<BlockPool>)> create,
                bool ticks = true)
      : name_(std::move(name)), create_(std::move(create)), ticks_(ticks) {}

  const std::string& Name() const { return name_; }
  // A new component of this class, in a block of `pool` (the scene's for the class).
  std::shared_ptr<Component> Create(std::shared_ptr<BlockPool> pool) const { return create_(std::move(pool)); }
  bool Ticks() const { return ticks_; }
  // The renderer draws components of this class; the scene keeps a list of them.
  bool Drawn() const { return drawn_; }
  const std::vector<FieldInfo>& Fields() const { return fields_; }
  const FieldInfo* FindField(const std::string& name) const;
  const MessageInfo* FindMessage(const MessageName& name) const;

 private:
  template <class T>
  friend class TypeBuilder;
  std::string name_;
  std::function<std::shared_ptr<Component>(std::shared_ptr<BlockPool>)> create_;
  bool ticks_;
  bool drawn_ = false;
  std::vector<FieldInfo> fields_;
  std::unordered_map<std::string, MessageInfo, MessageNameHash, MessageNameEqual> messages_;
};

// Converts a message argument to a handler's parameter type; ints and floats mix.
template <class P>
bool ConvertMessageArg(const MessageArg& arg, P& out) {
  if constexpr (std::is_same_v<P, float>) {
    if (auto* f = std::get_if<float>(&arg)) return out = *f, true;
    if (auto* i = std::get_if<int>(&arg)) return out = static_cast<float>(*i), true;
    return false;
  } else if constexpr (std::is_same_v<P, int>) {
    if (auto* i = std::get_if<int>(&arg)) return out = *i, true;
    if (auto* f = std::get_if<float>(&arg)) return out = static_cast<int>(*f), true;
    return false;
  } else {
    if (auto* v = std::get_if<P>(&arg)) return out = *v, true;
    return false;
  }
}

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  // The renderer draws this class (ComponentType::Drawn).
  void Drawn() { type_.drawn_ = true; }

  // Takes over the fields and messages of a base class (declared first, as in C++).
  template <class Base>
  void Inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    const ComponentType& base = Base::StaticType();
    for (const auto& f : base.fields_) type_.fields_.push_back(f);
    for (const auto& [name, m] : base.messages_) type_.messages_[name] = m;
  }

  template <class C, class V>
  void Field(const std::string& name, V C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    type_.fields_.push_back(FieldInfo{
        name,
        [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
          FieldCodec<V>::Load(j, static_cast<T&>(c).*member, ctx);
        },
        [member](const Component& from, Component& to, CloneContext& ctx) {
          FieldCodec<V>::Copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, ctx);
        }});
  }

  template <class C>
  void Message(const std::string& name, void (C::*method)()) {
    type_.messages_[name] = MessageInfo{false, [method](Component& c, const MessageArg&) {
                                          (static_cast<T&>(c).*method)();
                                          return true;
                                        }};
  }

  template <class C, class P>
  void Message(const std::string& name, void (C::*method)(P)) {
    using Param = std::decay_t<P>;
    type_.messages_[name] = MessageInfo{true, [method](Component& c, const MessageArg& arg) {
                                          Param value{};
                                          if (!ConvertMessageArg(arg, value)) return false;
                                          (static_cast<T&>(c).*method)(value);
                                          return true;
                                        }};
  }

 private:
  ComponentType& type_;
};

// Defines Class::StaticType() from Class::Describe (a static member the class declares).
#define KC_DEFINE_COMPONENT(Class)                                                        \
  const ::kc::ComponentType& Class::StaticType() {                                        \
    static const ::kc::ComponentType type = [] {                                          \
      ::kc::ComponentType t(#Class, [](std::shared_ptr<::kc::BlockPool> pool) -> std::shared_ptr<::kc::Component> { \
                              return std::allocate_shared<Class>(::kc::PoolAllocator<Class>(std::move(pool))); }, \
                            /* ticks unless `&Class::Update` is Component's own */        \
                            !std::is_same_v<decltype(&Class::Update), void (::kc::Component::*)()>); \
      ::kc::TypeBuilder<Class> builder(t);                                                \
      Class::Describe(builder);                                                           \
      return t;                                                                           \
    }();                                                                                  \
    return type;                                                                          \
  }

// Components loadable by name from content files.
class ComponentRegistry {
 public:
  template <class T>
  void Register() {
    Add(T::StaticType());
  }
  void Add(const ComponentType& type) { types_[type.Name()] = &type; }
  // `T` under a name it had before as well, so that files which still name it so
  // (a user's own deck, a scene from before the rename) load as they did.
  template <class T>
  void RegisterFormerName(const std::string& former) {
    types_[former] = &T::StaticType();
  }
  const ComponentType* Find(const std::string& name) const;
  std::vector<std::string> Names() const;

 private:
  std::unordered_map<std::string, const ComponentType*> types_;
};

}  // namespace kc
