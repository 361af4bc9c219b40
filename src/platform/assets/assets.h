#pragma once
// Content under the asset folder: template and scene files (JSON), pictures,
// sounds and fonts, each loaded once and cached. Every problem with a file goes
// to the debug log naming the file, the object and the field; the game goes on
// with what could be loaded.
//
// A template file is one object:
//   { "name": "btnStart", "position": [0, 0, 0], "scale": [1, 1, 1], "active": true,
//     "components": [ { "type": "scr_button", "targetScale": 1.05 } ],
//     "children": [ ... ] }
// A scene file is { "objects": [ ...objects... ] }.
// In fields, "templates/x.json" refers to a template file and "#Parent/Child" to an
// object of the same file (in a template file, paths start below its root; "#"
// alone is the root).
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/asset_arrivals.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/render/sprite.h"
#include "platform/text/font_library.h"

namespace kc {

class Engine;
class SceneObject;

class Assets {
 public:
  Assets(Engine& engine, std::string root, std::string resourceFolder);

  const std::string& Root() const { return root_; }
  const std::string& ResourceFolder() const { return resourceFolder_; }
  // The file's place on disk, or "" when `relative` is not a safe relative path.
  // "own:<deck>/<path>" is a file of a user's own deck (see asset_path.h).
  std::string FullPath(const std::string& relative) const;

  // The folder holding the user's own decks, one folder each (<data dir>/decks);
  // empty leaves them out.
  void SetOwnDecksFolder(std::string folder) { ownDecksFolder_ = std::move(folder); }
  const std::string& OwnDecksFolder() const { return ownDecksFolder_; }
  // The plain names of the own decks (folders holding a deck.json), sorted. A deck
  // whose name a built-in deck has is left out: the built-in one is found by it.
  std::vector<std::string> OwnDeckNames() const;
  // The file a deck name loads from: "decks/farm.json" or "own:grandma/deck.json";
  // "" when there is none.
  std::string ResourceFile(const std::string& name) const;

  // The stored template of a template file, or null (with the reason logged).
  SceneObject* LoadTemplate(const std::string& path);
  // A template of the resource folder by its plain name, else the user's own deck
  // of that name (loaded again when its file has changed since); null for a
  // missing file or a name that is not plain (a separator, "..").
  SceneObject* FindResource(const std::string& name);
  // The plain names of the resource folder's templates, sorted.
  std::vector<std::string> ResourceNames() const;
  template <class T>
  T* LoadResource(const std::string& name) {
    SceneObject* o = FindResource(name);
    return o ? o->template GetComponent<T>() : nullptr;
  }

  // Files on their way (the web build's); without it every file is there.
  void SetArrivals(std::unique_ptr<AssetArrivals> arrivals) { arrivals_ = std::move(arrivals); }
  // Whether `path` is on its way, not there yet.
  bool Coming(const std::string& path) const { return arrivals_ && arrivals_->Coming(path); }
  void Hurry(const std::string& path) {
    if (arrivals_) arrivals_->Hurry(path);
  }
  // Whether the resource template `name` has every file it names (reading it if
  // it has not been). While it has not, those still on their way are hurried;
  // FindResource reads the template again once they are all there.
  bool ResourceReady(const std::string& name);
  // Whether the resource template `name`, as read, lacks files still on their way
  // (nothing is hurried): what it names cannot be judged yet.
  bool ResourceComing(const std::string& name) const;

  bool SceneExists(const std::string& name) const;
  // Makes the objects of scenes/<name>.json in the running scene.
  bool LoadScene(const std::string& name);

  // These return null with `error` set ("sounds/x.ogg: file not found").
  ClipPtr LoadClip(const std::string& path, std::string& error);
  SpritePtr LoadSprite(const std::string& path, float pixelsPerUnit, Vec2 pivot, std::string& error) {
    return LoadSprite(path, pixelsPerUnit, pivot, 0, error);
  }
  // `border` must be less than half the picture's narrower side, else an error.
  SpritePtr LoadSprite(const std::string& path, float pixelsPerUnit, Vec2 pivot, int border, std::string& error);
  FontPtr LoadFont(const std::string& path, std::string& error);
  // The font's glyphs and metrics, read on first use; null (reported once) when the
  // file is not a usable font.
  const text::FontFace* FontFaceOf(const Font& font);

  // Every content problem reported so far, in order (for content checks and tests).
  const std::vector<std::string>& Problems() const { return problems_; }
  void Report(const std::string& problem);

  // Reads a JSON file; null with `error` set when it is missing or malformed.
  bool ReadJson(const std::string& path, nlohmann::json& out, std::string& error) const;

 private:
  Engine& engine_;
  std::string root_;
  std::string resourceFolder_;
  std::string ownDecksFolder_;
  // A deck file left out of the lists, logged once: the lists are made often.
  void NoteLeftOut(const std::string& line) const;
  mutable std::set<std::string> leftOutNoted_;
  std::map<std::string, std::filesystem::file_time_type> ownDeckStamps_;  // when each own deck was read
  mutable std::map<std::string, std::string> fullPaths_;  // FullPath of the asset folder's files
  std::map<std::string, Ref<SceneObject>> templates_;  // a failed file maps to an unset ref
  std::unique_ptr<AssetArrivals> arrivals_;
  // Templates read while files they name were on their way, with those files.
  std::map<std::string, std::vector<std::string>> waiting_;
  bool Arrived(const std::vector<std::string>& files) const;
  std::map<std::string, ClipPtr> clips_;
  std::map<std::string, SpritePtr> sprites_;
  std::map<std::string, FontPtr> fonts_;
  text::FontLibrary fontFaces_;
  std::vector<std::string> problems_;

  // The file behind `path` when it may be read: for an own deck's file, no link
  // on the way down from the deck's folder and a regular file at the end.
  std::string ReadablePath(const std::string& path, std::string& error) const;
  void ForgetOwnDeck(const std::string& name);
};

}  // namespace kc
