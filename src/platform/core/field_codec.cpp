/*
 * Reads vectors, colours and object references from JSON, and redirects references when a
 * hierarchy is cloned. The loaders check a value's shape first and report a bad one through
 * ctx.Fail, which throws ContentError. References go through LoadObjectRef, which assigns at once
 * or hands the assignment to the context for later. Cloning looks each original up in the
 * CloneContext's map and keeps whatever has no entry.
 */
#include "platform/core/field_codec.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/component_type.h"
#include "platform/core/scene_object.h"

namespace kc {

namespace {

float Number(const nlohmann::json& j, LoadContext& ctx) {
  float value = 0;
  FieldCodec<float>::Load(j, value, ctx);
  return value;
}

// Needs at + 1 to lie inside s, which the colour loader's length check ensures. In "#ffcc00", at =
// 3 reads "cc" as 12 * 16 + 12 = 204, which the caller scales to 0.8.
int HexByte(const std::string& s, std::size_t at, LoadContext& ctx) {
  auto digit = [&](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    ctx.Fail("expected a colour like \"#ffcc00\", got \"" + s + "\"");
  };
  return digit(s[at]) * 16 + digit(s[at + 1]);
}

}  // namespace

void FieldCodec<Vec3>::Load(const nlohmann::json& j, Vec3& out, LoadContext& ctx) {
  if (!j.is_array() || j.size() < 2 || j.size() > 3) ctx.Fail("expected [x, y] or [x, y, z]");
  // Two elements give z = 0. A number that fails throws before the assignment, so out keeps its
  // old value.
  out = {Number(j[0], ctx), Number(j[1], ctx), j.size() == 3 ? Number(j[2], ctx) : 0.0f};
}

void FieldCodec<Vec2>::Load(const nlohmann::json& j, Vec2& out, LoadContext& ctx) {
  if (!j.is_array() || j.size() != 2) ctx.Fail("expected [x, y]");
  out = {Number(j[0], ctx), Number(j[1], ctx)};
}

void FieldCodec<Color>::Load(const nlohmann::json& j, Color& out, LoadContext& ctx) {
  // Read whole before it is stored: a bad colour leaves the field as it was.
  Color c;
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') ctx.Fail("expected a colour like \"#ffcc00\", got \"" + s + "\"");
    c.r = HexByte(s, 1, ctx) / 255.0f;
    c.g = HexByte(s, 3, ctx) / 255.0f;
    c.b = HexByte(s, 5, ctx) / 255.0f;
    c.a = s.size() == 9 ? HexByte(s, 7, ctx) / 255.0f : 1.0f;
  } else {
    if (!j.is_array() || j.size() < 3 || j.size() > 4) ctx.Fail("expected \"#rrggbb\" or [r, g, b] or [r, g, b, a]");
    c = {Number(j[0], ctx), Number(j[1], ctx), Number(j[2], ctx), j.size() == 4 ? Number(j[3], ctx) : 1.0f};
    // Only the list form needs this check, since two hex digits cannot leave 0..255.
    for (float v : {c.r, c.g, c.b, c.a})
      if (v < 0 || v > 1) ctx.Fail("colour values lie between 0 and 1");
  }
  out = c;
}

// Null returns without calling assign, so callers reset their field beforehand.
void LoadObjectRef(const nlohmann::json& j, LoadContext& ctx, std::function<void(SceneObject&)> assign) {
  if (j.is_null()) return;
  if (!j.is_string()) ctx.Fail("expected \"#Object/Path\" or the path of a template file");
  const std::string text = j.get<std::string>();
  if (text.empty()) ctx.Fail("empty reference");
  if (text[0] == '#') {
    // The callback runs after this function has returned, so whatever it captures by reference
    // must stay at the same address until then.
    ctx.ObjectLater(text.substr(1), std::move(assign));
    return;
  }
  Ref<SceneObject> root = ctx.Template(text);
  if (SceneObject* object = root.Get()) assign(*object);
}

void FailMissingComponent(LoadContext& ctx, const SceneObject& object, const std::string& typeName) {
  ctx.Fail("object \"" + object.Name() + "\" has no " + typeName);
}

Ref<SceneObject> CloneContext::Remap(const Ref<SceneObject>& ref) const {
  SceneObject* clone = Find(ref.Get());
  return clone ? Ref<SceneObject>(clone) : ref;
}

// Components are paired by index, so the clone must hold its components in the original's order,
// with the wanted one already added; otherwise the original comes back.
Component* CloneContext::Remap(Component* original) const {
  if (!original) return nullptr;
  SceneObject* clone = Find(&original->GetObject());
  if (!clone) return original;
  const auto& from = original->GetObject().Components();
  const auto& to = clone->Components();
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
    if (from[i].get() == original) return to[i].get();
  return original;
}

}  // namespace kc
