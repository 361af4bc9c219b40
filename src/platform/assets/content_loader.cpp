/*
 * Turns the parsed JSON of one content file into scene objects or a stored template. BuildObject
 * makes an object, notes its path, creates its components, loads their fields and then recurses
 * into the children; the field codecs call back into the loader for templates, sprites, clips and
 * fonts. References to objects of the same file are queued on the way and resolved by Finish,
 * which must therefore run after the building. The current object, component and field are kept as
 * shared state so that messages can name them, so each step has to set or clear them before it
 * reports.
 */
#include "platform/assets/content_loader.h"

#include <cstdint>

#include "platform/assets/asset_path.h"
#include "platform/assets/assets.h"
#include "platform/assets/png_picture.h"
#include "platform/core/component_type.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace kc {

ContentLoader::ContentLoader(Engine& engine, Assets& assets, std::string file, bool asTemplate)
    : engine_(engine), assets_(assets), file_(std::move(file)), asTemplate_(asTemplate) {
  std::string deck, inside;
  if (SplitOwnDeckPath(file_, deck, inside)) ownDeckBase_ = OwnDeckPath(deck, "");
}

// Outside an own deck the path is handed on as it stands. For a file "own:grandma/deck.json" the
// base is "own:grandma/", so "pics/cow.png" becomes "own:grandma/pics/cow.png". On false the
// problem is already reported, and callers just return an empty value.
bool ContentLoader::Resolve(const std::string& path, std::string& resolved) {
  if (ownDeckBase_.empty()) {
    resolved = path;
    return true;
  }
  // An own deck's paths are inside its own folder, and only there.
  if (!SafeRelativePath(path)) {
    Problem(Where(), QuotedPath(path) + " is not a path inside the deck's folder");
    return false;
  }
  resolved = ownDeckBase_ + path;
  return true;
}

namespace {

// Far deeper than any layout needs; the engine walks a hierarchy recursively, so a
// file must not be able to nest objects until the stack runs out.
constexpr int kMaxNesting = 64;

constexpr double kMinPixelsPerUnit = 1, kMaxPixelsPerUnit = 100000;

// The name an object gets when the file gives none (or gives a bad one).
std::string NameIn(const nlohmann::json& object) {
  // An empty name counts as bad too, so the result is never empty; BuildScene relies on this,
  // since an empty path marks a template's root.
  if (object.is_object() && object.contains("name") && object["name"].is_string() &&
      !object["name"].get<std::string>().empty())
    return object["name"].get<std::string>();
  return "Object";
}

}  // namespace

// Puts together only the parts that are set, for example: templates/menu.json: object
// "Panel/Start" (scr_button): field "targetScale". A name left over from an earlier step would put
// the blame in the wrong place.
std::string ContentLoader::Where() const {
  std::string where = file_;
  if (!objectPath_.empty()) where += ": object \"" + objectPath_ + "\"";
  if (!componentName_.empty()) where += " (" + componentName_ + ")";
  if (!fieldName_.empty()) where += ": field \"" + fieldName_ + NestedPath() + "\"";
  return where;
}

void ContentLoader::Problem(const std::string& where, const std::string& what) {
  assets_.Report(where + ": " + what);
}

void ContentLoader::Report(const std::string& what) { Problem(Where(), what); }

SceneObject* ContentLoader::Build(const nlohmann::json& j, const std::function<void(SceneObject&)>& onCreated) {
  return BuildObject(j, nullptr, "", onCreated);
}

void ContentLoader::BuildScene(const nlohmann::json& j) {
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    Problem(file_, "expected { \"objects\": [ ... ] }");
    return;
  }
  // Top-level objects start their paths with their own name, so a child is found as
  // "Canvas/Title". An entry that is not an object gets the path "Object" and is reported by
  // BuildObject, and the rest of the list still loads.
  for (const auto& object : j["objects"]) BuildObject(object, nullptr, NameIn(object), nullptr);
}

// Returns null only when the JSON is not an object; any other problem is reported and the object
// is still built with what could be read. An empty `path` means the root of a template, whose
// children then have paths without the root's name.
SceneObject* ContentLoader::BuildObject(const nlohmann::json& j, SceneObject* parent, const std::string& path,
                                        const std::function<void(SceneObject&)>& onCreated) {
  objectPath_ = path;
  componentName_.clear();
  fieldName_.clear();
  if (!j.is_object()) {
    Problem(Where(), "expected an object with \"name\", \"components\" and \"children\"");
    return nullptr;
  }
  const std::string name = NameIn(j);
  // For messages only: byPath_ below still records the root under its empty path.
  if (path.empty()) objectPath_ = name;
  if (j.contains("name") && (!j["name"].is_string() || j["name"].get<std::string>().empty()))
    Problem(Where(), "\"name\" must be a non-empty string");
  Scene& scene = engine_.GetScene();
  SceneObject* object;
  if (asTemplate_) {
    object = &scene.CreateTemplateObject(name, parent);
  } else {
    object = &scene.CreateObject(name);
    if (parent) object->SetParent(parent, false);
  }
  // Recorded before the components and children, so the list is in file order with parents ahead
  // of their children.
  byPath_.emplace_back(path, object);
  if (onCreated) onCreated(*object);

  // Reads an optional vector, giving the fallback when the key is absent or its value is bad. The
  // field name is set only during the read, so later problems of the object itself do not mention
  // it.
  auto vec3 = [&](const char* key, Vec3 fallback) {
    if (!j.contains(key)) return fallback;
    fieldName_ = key;
    try {
      Vec3 v;
      FieldCodec<Vec3>::Load(j[key], v, *this);
      // "[2, 2]" means a flat scale; a zero depth would be a surprise.
      if (j[key].size() == 2) v.z = fallback.z;
      fieldName_.clear();
      return v;
    } catch (const ContentError& e) {
      Problem(Where(), e.what());
      fieldName_.clear();
      return fallback;
    }
  };
  object->SetLocalPosition(vec3("position", Vec3::Zero()));
  object->SetLocalScale(vec3("scale", Vec3::One()));
  if (j.contains("active")) {
    if (j["active"].is_boolean()) {
      object->SetActive(j["active"].get<bool>());
    } else {
      Problem(Where(), "\"active\" must be true or false");
    }
  }
  // Catches misspelt keys, which would otherwise be ignored silently; the object is built all the
  // same.
  for (auto it = j.begin(); it != j.end(); ++it) {
    static const char* known[] = {"name", "position", "scale", "active", "components", "children"};
    if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
      Problem(Where(), "unknown key \"" + it.key() + "\"");
  }
  if (j.contains("components")) {
    if (!j["components"].is_array()) {
      Problem(Where(), "\"components\" must be a list");
    } else {
      // All components exist before any field is read, so a field may refer to a
      // later component of this object (or of this file's root, from a template
      // that refers back to this file).
      std::vector<std::pair<Component*, const nlohmann::json*>> made;
      for (const auto& c : j["components"])
        if (Component* component = AddComponent(*object, c, path)) made.emplace_back(component, &c);
      for (const auto& [component, fields] : made) LoadFields(*component, *fields, path);
    }
  }
  if (j.contains("children")) {
    if (!j["children"].is_array()) {
      objectPath_ = path.empty() ? name : path;
      // LoadFields leaves the last component's name set, and this problem belongs to the object.
      componentName_.clear();
      Problem(Where(), "\"children\" must be a list");
    } else if (!j["children"].empty() && depth_ + 1 >= kMaxNesting) {
      // The root is built at depth 0, so an object at depth 63 is the 64th level and may not have
      // children. An empty list there is harmless and passes.
      objectPath_ = path.empty() ? name : path;
      componentName_.clear();
      Problem(Where(), "objects nest more than " + std::to_string(kMaxNesting) +
                           " levels deep; the children of this one are left out");
    } else {
      ++depth_;
      for (const auto& child : j["children"]) {
        const std::string childName = NameIn(child);
        BuildObject(child, object, path.empty() ? childName : path + "/" + childName, nullptr);
      }
      --depth_;
    }
  }
  return object;
}

// Creates the component and attaches it with its fields still unread; null means the entry was
// reported and is skipped.
Component* ContentLoader::AddComponent(SceneObject& object, const nlohmann::json& j, const std::string& objectPath) {
  objectPath_ = objectPath.empty() ? object.Name() : objectPath;
  componentName_.clear();
  fieldName_.clear();
  if (!j.is_object()) {
    Problem(Where(), "expected a component: { \"type\": ..., fields... }");
    return nullptr;
  }
  if (!j.contains("type") || !j["type"].is_string()) {
    Problem(Where(), "a component needs \"type\"");
    return nullptr;
  }
  const std::string typeName = j["type"].get<std::string>();
  const ComponentType* type = engine_.Registry().Find(typeName);
  if (!type) {
    Problem(Where(), "unknown component type \"" + typeName + "\"");
    return nullptr;
  }
  auto component = type->Create(engine_.GetScene().PoolFor(*type));
  // The plain pointer is taken before the move, as Attach receives the owning one.
  Component* c = component.get();
  engine_.GetScene().Attach(object, std::move(component));
  return c;
}

// The JSON library iterates keys in sorted order, so fields load alphabetically and not in the
// order written. A bad field is reported and the next one is tried.
void ContentLoader::LoadFields(Component& c, const nlohmann::json& j, const std::string& objectPath) {
  objectPath_ = objectPath.empty() ? c.GetObject().Name() : objectPath;
  const ComponentType& type = c.Type();
  componentName_ = type.Name();
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Already used by AddComponent to choose the component type.
    if (it.key() == "type") continue;
    fieldName_ = it.key();
    NestedPath().clear();
    // Handled here for every component type, so a registered field of this name would never be
    // looked up.
    if (it.key() == "enabled") {
      if (it.value().is_boolean()) {
        c.SetEnabled(it.value().get<bool>());
      } else {
        Problem(Where(), "expected true or false");
      }
      continue;
    }
    const FieldInfo* field = type.FindField(it.key());
    if (!field) {
      Problem(Where(), "unknown field");
      continue;
    }
    try {
      field->load(c, it.value(), *this);
    } catch (const ContentError& e) {
      Problem(Where(), e.what());
    }
  }
  fieldName_.clear();
  NestedPath().clear();
}

void ContentLoader::Finish() {
  for (auto& p : pending_) {
    // The first match wins: when siblings share a name, a reference reaches the one written first.
    // An empty path finds a template's root; in a scene file nothing has that path.
    auto found = std::find_if(byPath_.begin(), byPath_.end(), [&](const auto& e) { return e.first == p.path; });
    if (found == byPath_.end()) {
      Problem(p.where, "no object " + QuotedPath(p.path) + " in this file");
      continue;
    }
    try {
      p.assign(*found->second);
    } catch (const ContentError& e) {
      Problem(p.where, e.what());
    }
  }
  // A second call does nothing instead of assigning again.
  pending_.clear();
}

Ref<SceneObject> ContentLoader::Template(const std::string& path) {
  std::string resolved;
  if (!Resolve(path, resolved)) return Ref<SceneObject>();
  SceneObject* object = assets_.LoadTemplate(resolved);
  // A path refused by Resolve has been reported already, whereas this failure is left for
  // LoadFields to catch and report.
  if (!object) Fail("cannot load template " + QuotedPath(path));
  return Ref<SceneObject>(object);
}

void ContentLoader::ObjectLater(const std::string& path, std::function<void(SceneObject&)> assign) {
  // The place is written down now, because by the time Finish runs the loader's position has moved
  // on.
  pending_.push_back({path, Where(), std::move(assign)});
}

// Accepts a bare path, which uses the defaults below, or an object with "image" and optional
// settings. A malformed value ends in Fail, while a picture that cannot be loaded is reported here
// and gives null.
SpritePtr ContentLoader::LoadSprite(const nlohmann::json& value) {
  std::string path;
  float ppu = 100.0f;
  Vec2 pivot{0.5f, 0.5f};
  int border = 0;
  if (value.is_string()) {
    path = value.get<std::string>();
  } else if (value.is_object() && value.contains("image") && value["image"].is_string()) {
    path = value["image"].get<std::string>();
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (it.key() == "image") continue;
      if (it.key() == "pixelsPerUnit") {
        // Outside this range a picture is too small to see or vastly larger than
        // any screen (and 1e308 would become infinity).
        const double value = it.value().is_number() ? it.value().get<double>() : 0;
        // Anything that is not a number was turned into 0 above, which is under the minimum, so
        // one test covers both a wrong type and a wrong size.
        if (!(value >= kMinPixelsPerUnit && value <= kMaxPixelsPerUnit))
          Fail("pixelsPerUnit must be a number from " + std::to_string(static_cast<int>(kMinPixelsPerUnit)) +
               " to " + std::to_string(static_cast<int>(kMaxPixelsPerUnit)));
        ppu = static_cast<float>(value);
      } else if (it.key() == "pivot") {
        FieldCodec<Vec2>::Load(it.value(), pivot, *this);
      } else if (it.key() == "border") {
        // Whether it fits is known once the picture's size is read.
        if (!it.value().is_number_integer() || it.value().get<std::int64_t>() < 0 ||
            it.value().get<std::int64_t>() > kMaxPictureSide)
          Fail("border must be a whole number of pixels from 0 to " + std::to_string(kMaxPictureSide));
        // The limits were tested on the 64-bit value, before it is narrowed to int.
        border = it.value().get<int>();
      } else {
        Fail("unknown sprite key \"" + it.key() + "\"");
      }
    }
  } else {
    Fail("expected the path of a picture, or { \"image\": path, \"pixelsPerUnit\": n, \"pivot\": [x, y], "
         "\"border\": pixels }");
  }
  std::string error, resolved;
  // Resolve has to come first, since OnItsWay looks up the resolved path. Null without a message
  // is right in both cases: the first is reported, the second is noted in coming_.
  if (!Resolve(path, resolved) || OnItsWay(resolved)) return nullptr;
  SpritePtr sprite = assets_.LoadSprite(resolved, ppu, pivot, border, error);
  if (!sprite) Problem(Where(), error);  // the field stays empty; the rest loads on
  return sprite;
}

bool ContentLoader::OnItsWay(const std::string& resolved) {
  if (!assets_.Coming(resolved)) return false;
  // A file named by several fields is listed once for each of them.
  coming_.push_back(resolved);
  return true;
}

ClipPtr ContentLoader::LoadClip(const std::string& path) {
  std::string error, resolved;
  if (!Resolve(path, resolved) || OnItsWay(resolved)) return nullptr;
  ClipPtr clip = assets_.LoadClip(resolved, error);
  if (!clip) Problem(Where(), error);
  return clip;
}

// Unlike pictures and sounds, a font is not checked with OnItsWay, so it never appears in
// ComingFiles and a failed load is reported at once.
FontPtr ContentLoader::LoadFont(const std::string& path) {
  std::string error, resolved;
  if (!Resolve(path, resolved)) return nullptr;
  FontPtr font = assets_.LoadFont(resolved, error);
  if (!font) Problem(Where(), error);
  return font;
}

}  // namespace kc
