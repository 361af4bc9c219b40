#pragma once
// Builds scene objects from the JSON of one content file, through the component
// registry; collects the problems it meets instead of stopping at the first.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/field_codec.h"

namespace kc {

class Assets;
class Component;
class Engine;
class SceneObject;

class ContentLoader final : public LoadContext {
 public:
  // `asTemplate`: the objects become a stored template instead of scene objects.
  ContentLoader(Engine& engine, Assets& assets, std::string file, bool asTemplate);

  // Builds one object and its children; `onCreated` sees the root before its
  // components are read (so a file may refer to itself).
  SceneObject* Build(const nlohmann::json& j, const std::function<void(SceneObject&)>& onCreated);
  // Builds every object of a scene file's "objects" list.
  void BuildScene(const nlohmann::json& j);
  // Resolves the "#Path" references once all objects exist.
  void Finish();

  void Report(const std::string& what) override;
  Ref<SceneObject> Template(const std::string& path) override;
  void ObjectLater(const std::string& path, std::function<void(SceneObject&)> assign) override;
  SpritePtr LoadSprite(const nlohmann::json& value) override;
  ClipPtr LoadClip(const std::string& path) override;
  FontPtr LoadFont(const std::string& path) override;
  // The pictures and sounds the file names that were on their way (Assets::Coming):
  // their fields stay empty, with no problem reported.
  const std::vector<std::string>& ComingFiles() const { return coming_; }

 private:
  struct Pending {
    std::string path;
    std::string where;  // the field that asked, for the error
    std::function<void(SceneObject&)> assign;
  };

  SceneObject* BuildObject(const nlohmann::json& j, SceneObject* parent, const std::string& path,
                           const std::function<void(SceneObject&)>& onCreated);
  Component* AddComponent(SceneObject& object, const nlohmann::json& j, const std::string& objectPath);
  void LoadFields(Component& component, const nlohmann::json& j, const std::string& objectPath);
  void Problem(const std::string& where, const std::string& what);
  std::string Where() const;

  Engine& engine_;
  Assets& assets_;
  std::string file_;
  bool asTemplate_;
  // "own:<deck>/" for a file of a user's own deck, whose paths are relative to its folder.
  std::string ownDeckBase_;
  // The path a value of this file names; false (reported) for one outside an own deck's folder.
  bool Resolve(const std::string& path, std::string& resolved);
  std::vector<std::pair<std::string, SceneObject*>> byPath_;
  std::vector<Pending> pending_;
  std::vector<std::string> coming_;
  bool OnItsWay(const std::string& resolved);
  // Where the loader is now. The object is named by its path in the file, or by
  // its own name for the root of a template (whose path is empty).
  std::string objectPath_, componentName_, fieldName_;
  int depth_ = 0;  // levels of children below the object being built
};

}  // namespace kc
