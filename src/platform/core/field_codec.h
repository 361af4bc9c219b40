#pragma once
// How each kind of authored field is read from a content file and copied into a
// clone. References to objects inside the cloned hierarchy are redirected to the
// clone's own objects; references to anything else (templates, clips, sprites) are
// shared.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace kc {

class Component;
class SceneObject;
struct SoundClip;
struct Sprite;
struct Font;
using ClipPtr = std::shared_ptr<const SoundClip>;
using SpritePtr = std::shared_ptr<const Sprite>;
using FontPtr = std::shared_ptr<const Font>;

// A problem with authored content; the loader adds the file, object and field.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LoadContext {
 public:
  virtual ~LoadContext() = default;

  [[noreturn]] void Fail(const std::string& what) const { throw ContentError(what); }
  // A problem with the value being read that does not stop the values around it.
  virtual void Report(const std::string& what) = 0;

  // The stored template of a template file under the asset folder.
  virtual Ref<SceneObject> Template(const std::string& path) = 0;
  // An object of the same file by its path of names ("Board/Button 1"); resolved
  // once the whole file has been read.
  virtual void ObjectLater(const std::string& path, std::function<void(SceneObject&)> assign) = 0;
  virtual SpritePtr LoadSprite(const nlohmann::json& value) = 0;
  virtual ClipPtr LoadClip(const std::string& path) = 0;
  virtual FontPtr LoadFont(const std::string& path) = 0;

  // Where in the current field a nested value sits ("[2].questions[0].voice").
  std::string& NestedPath() { return nested_; }
  const std::string& NestedPath() const { return nested_; }

 private:
  std::string nested_;
};

// Keeps the nested path for error messages while a sub-value is read.
class NestedField {
 public:
  NestedField(LoadContext& ctx, const std::string& segment) : ctx_(ctx), size_(ctx.NestedPath().size()) {
    ctx.NestedPath() += segment;
  }
  ~NestedField() { ctx_.NestedPath().resize(size_); }

 private:
  LoadContext& ctx_;
  std::size_t size_;
};

// Reads one part of a value (an element of a list, a field of a record). A fault
// in it is reported and the part keeps its default, so one bad card of a deck
// costs that card's field and not the cards after it.
template <class Load>
void LoadPart(LoadContext& ctx, const std::string& segment, Load&& load) {
  NestedField nested(ctx, segment);
  try {
    load();
  } catch (const ContentError& e) {
    ctx.Report(e.what());
  }
}

class CloneContext {
 public:
  void Map(const SceneObject* original, SceneObject* clone) { objects_[original] = clone; }
  SceneObject* Find(const SceneObject* original) const {
    auto it = objects_.find(original);
    return it == objects_.end() ? nullptr : it->second;
  }
  Ref<SceneObject> Remap(const Ref<SceneObject>& ref) const;
  // The component at the same place in the clone, or the original when outside it.
  Component* Remap(Component* original) const;

 private:
  std::unordered_map<const SceneObject*, SceneObject*> objects_;
};

template <class V, class = void>
struct FieldCodec;

// Plain values: bool, whole and real numbers, strings, enums.
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_arithmetic_v<V> || std::is_enum_v<V>>> {
  static void Load(const nlohmann::json& j, V& out, LoadContext& ctx) {
    if constexpr (std::is_same_v<V, bool>) {
      if (!j.is_boolean()) ctx.Fail("expected true or false");
      out = j.get<bool>();
    } else if constexpr (std::is_enum_v<V>) {
      if (!j.is_number_integer()) ctx.Fail("expected a whole number");
      out = static_cast<V>(j.get<long long>());
    } else if constexpr (std::is_integral_v<V>) {
      if (!j.is_number_integer() || !FitsIn<V>(j))
        ctx.Fail("expected a whole number from " + std::to_string(std::numeric_limits<V>::min()) + " to " +
                 std::to_string(std::numeric_limits<V>::max()));
      out = j.get<V>();
    } else {
      if (!j.is_number()) ctx.Fail("expected a number");
      // 1e308 in a float field would become infinity and spoil every sum it enters.
      const V value = j.get<V>();
      if (!std::isfinite(value)) ctx.Fail("expected a number within the range of a " + std::string(FloatName()));
      out = value;
    }
  }
  static void Copy(const V& from, V& to, CloneContext&) { to = from; }

 private:
  static constexpr const char* FloatName() { return sizeof(V) == sizeof(float) ? "float" : "double"; }

  // A whole number too big for the field would otherwise wrap around silently.
  template <class I>
  static bool FitsIn(const nlohmann::json& j) {
    if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<I>::max());
    const auto v = j.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<I>) {
      return v >= 0 && static_cast<std::uint64_t>(v) <= std::numeric_limits<I>::max();
    } else {
      return v >= std::numeric_limits<I>::min() && v <= std::numeric_limits<I>::max();
    }
  }
};

template <>
struct FieldCodec<std::string> {
  static void Load(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a string");
    out = j.get<std::string>();
  }
  static void Copy(const std::string& from, std::string& to, CloneContext&) { to = from; }
};

template <>
struct FieldCodec<Vec3> {
  static void Load(const nlohmann::json& j, Vec3& out, LoadContext& ctx);
  static void Copy(const Vec3& from, Vec3& to, CloneContext&) { to = from; }
};

template <>
struct FieldCodec<Vec2> {
  static void Load(const nlohmann::json& j, Vec2& out, LoadContext& ctx);
  static void Copy(const Vec2& from, Vec2& to, CloneContext&) { to = from; }
};

// A colour: "#rrggbb", "#rrggbbaa", or [r, g, b] / [r, g, b, a] with 0..1 values.
template <>
struct FieldCodec<Color> {
  static void Load(const nlohmann::json& j, Color& out, LoadContext& ctx);
  static void Copy(const Color& from, Color& to, CloneContext&) { to = from; }
};

template <>
struct FieldCodec<ClipPtr> {
  static void Load(const nlohmann::json& j, ClipPtr& out, LoadContext& ctx) {
    if (j.is_null()) return out.reset();
    if (!j.is_string()) ctx.Fail("expected the path of a sound file");
    out = ctx.LoadClip(j.get<std::string>());
  }
  static void Copy(const ClipPtr& from, ClipPtr& to, CloneContext&) { to = from; }
};

template <>
struct FieldCodec<SpritePtr> {
  static void Load(const nlohmann::json& j, SpritePtr& out, LoadContext& ctx) {
    if (j.is_null()) return out.reset();
    out = ctx.LoadSprite(j);
  }
  static void Copy(const SpritePtr& from, SpritePtr& to, CloneContext&) { to = from; }
};

template <>
struct FieldCodec<FontPtr> {
  static void Load(const nlohmann::json& j, FontPtr& out, LoadContext& ctx) {
    if (j.is_null()) return out.reset();
    if (!j.is_string()) ctx.Fail("expected the path of a font file");
    out = ctx.LoadFont(j.get<std::string>());
  }
  static void Copy(const FontPtr& from, FontPtr& to, CloneContext&) { to = from; }
};

// References: "templates/x.json" names a template file; "#Path/To/Object" an object
// of the same file; null leaves the reference unset.
void LoadObjectRef(const nlohmann::json& j, LoadContext& ctx, std::function<void(SceneObject&)> assign);
[[noreturn]] void FailMissingComponent(LoadContext& ctx, const SceneObject& object, const std::string& typeName);

template <>
struct FieldCodec<Ref<SceneObject>> {
  static void Load(const nlohmann::json& j, Ref<SceneObject>& out, LoadContext& ctx) {
    out.Reset();
    LoadObjectRef(j, ctx, [&out](SceneObject& object) { out = Ref<SceneObject>(&object); });
  }
  static void Copy(const Ref<SceneObject>& from, Ref<SceneObject>& to, CloneContext& ctx) { to = ctx.Remap(from); }
};

template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static void Load(const nlohmann::json& j, Ref<C>& out, LoadContext& ctx) {
    out.Reset();
    LoadObjectRef(j, ctx, [&out, &ctx](SceneObject& object) {
      C* component = object.template GetComponent<C>();
      if (!component) FailMissingComponent(ctx, object, C::StaticType().Name());
      out = Ref<C>(component);
    });
  }
  static void Copy(const Ref<C>& from, Ref<C>& to, CloneContext& ctx) {
    to = Ref<C>(static_cast<C*>(ctx.Remap(from.Get())));
  }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static void Load(const nlohmann::json& j, std::vector<V>& out, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected a list");
    // Sized once before any element is read: "#Path" references wait for the end
    // of the file holding the address of their element.
    out.clear();
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      LoadPart(ctx, "[" + std::to_string(i) + "]", [&] {
        if constexpr (std::is_same_v<V, bool>) {
          bool value = false;  // std::vector<bool> has no addressable elements
          FieldCodec<bool>::Load(j[i], value, ctx);
          out[i] = value;
        } else {
          FieldCodec<V>::Load(j[i], out[i], ctx);
        }
      });
    }
  }
  static void Copy(const std::vector<V>& from, std::vector<V>& to, CloneContext& ctx) {
    if constexpr (std::is_same_v<V, bool>) {
      to = from;
    } else {
      to.clear();
      to.resize(from.size());
      for (std::size_t i = 0; i < from.size(); ++i) FieldCodec<V>::Copy(from[i], to[i], ctx);
    }
  }
};

// Plain records (a card, a question) declare their fields like components do:
//   static void Describe(kc::RecordBuilder<LevelEntry>& r) { r.Field("cardName", &LevelEntry::cardName); }
template <class T>
class RecordBuilder {
 public:
  struct Field_ {
    std::string name;
    std::function<void(T&, const nlohmann::json&, LoadContext&)> load;
    std::function<void(const T&, T&, CloneContext&)> copy;
  };
  template <class V>
  void Field(const std::string& name, V T::*member) {
    fields.push_back({name,
                      [member](T& r, const nlohmann::json& j, LoadContext& ctx) {
                        FieldCodec<V>::Load(j, r.*member, ctx);
                      },
                      [member](const T& from, T& to, CloneContext& ctx) {
                        FieldCodec<V>::Copy(from.*member, to.*member, ctx);
                      }});
  }
  std::vector<Field_> fields;
};

template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(T::Describe(std::declval<RecordBuilder<T>&>()))>> : std::true_type {};

template <class T>
const RecordBuilder<T>& RecordFields() {
  static const RecordBuilder<T> fields = [] {
    RecordBuilder<T> r;
    T::Describe(r);
    return r;
  }();
  return fields;
}

template <class T>
struct FieldCodec<T, std::enable_if_t<IsRecord<T>::value>> {
  static void Load(const nlohmann::json& j, T& out, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object with named fields");
    const auto& fields = RecordFields<T>().fields;
    for (auto it = j.begin(); it != j.end(); ++it) {
      LoadPart(ctx, "." + it.key(), [&] {
        auto field = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.name == it.key(); });
        if (field == fields.end()) ctx.Fail("unknown field");
        field->load(out, it.value(), ctx);
      });
    }
  }
  static void Copy(const T& from, T& to, CloneContext& ctx) {
    for (const auto& f : RecordFields<T>().fields) f.copy(from, to, ctx);
  }
};

}  // namespace kc
