#include "platform/assets/scene_files.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "platform/assets/asset_path.h"
#include "platform/assets/assets.h"
#include "platform/assets/json_text.h"

namespace kc {

namespace {

// `suffix` must be lower case, as only the text's side is lowered: "A.PNG" ends with ".png".
bool EndsWith(const std::string& text, const char* suffix) {
  const std::string s(suffix);
  if (text.size() < s.size()) return false;
  return std::equal(s.rbegin(), s.rend(), text.rbegin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

class Walker {
 public:
  explicit Walker(const Assets& assets) : assets_(assets), resources_(assets.ResourceFolder() + "/") {}

  // The sounds found from now on go to `list` (each still listed once in all).
  void PutSoundsInto(std::vector<std::string>& list) { sounds_ = &list; }

  void File(const std::string& path, bool withPictures) {
    // A file reached again, now with its pictures wanted, is walked again for them.
    auto [it, isNew] = walked_.emplace(path, withPictures);
    if (!isNew && (it->second || !withPictures)) return;
    it->second = withPictures;
    nlohmann::json j;
    std::string error;
    if (!assets_.ReadJson(path, j, error)) return;
    // An own deck's paths lie inside its folder, as its load reads them.
    std::string deck, inside;
    const std::string outerBase = base_;
    base_ = SplitOwnDeckPath(path, deck, inside) ? OwnDeckPath(deck, "") : "";
    Value(j, withPictures, 0);
    base_ = outerBase;
  }

  SceneFiles files;

 private:
  // Each level is a call: the depth is bounded here as well as where the file was
  // parsed, so no value, however it was made, can overflow the stack.
  void Value(const nlohmann::json& j, bool withPictures, int depth) {
    if (j.is_string()) {
      String(j.get<std::string>(), withPictures);
    } else if (j.is_structured() && depth < kMaxJsonDepth) {
      for (const auto& item : j) Value(item, withPictures, depth + 1);
    }
  }
  void String(const std::string& found, bool withPictures) {
    if (!base_.empty() && !SafeRelativePath(found)) return;  // its load reports it
    const std::string s = base_ + found;
    if (EndsWith(s, ".png")) {
      if (withPictures) Add(files.pictures, s);
    } else if (EndsWith(s, ".ogg") || EndsWith(s, ".wav")) {
      Add(*sounds_, s);
    } else if (EndsWith(s, ".json") && s.find('#') == std::string::npos) {
      const bool resource = s.compare(0, resources_.size(), resources_) == 0;
      File(s, withPictures && !resource);
    }
  }
  void Add(std::vector<std::string>& list, const std::string& path) {
    if (listed_.insert(path).second) list.push_back(path);
  }

  const Assets& assets_;
  const std::string resources_;
  std::vector<std::string>* sounds_ = &files.sounds;  // where the sounds found go
  std::map<std::string, bool> walked_;  // file → walked for its pictures too
  std::string base_;                    // what the paths of the file being walked are under
  std::set<std::string> listed_;
};

}  // namespace

SceneFiles FilesOfScene(const Assets& assets, const std::string& sceneName) {
  Walker walker(assets);
  walker.File("scenes/" + sceneName + ".json", true);
  walker.PutSoundsInto(walker.files.resourceSounds);
  for (const std::string& name : assets.ResourceNames())
    walker.File(assets.ResourceFolder() + "/" + name + ".json", false);
  for (const std::string& name : assets.OwnDeckNames()) walker.File(assets.ResourceFile(name), false);
  return std::move(walker.files);
}

}  // namespace kc
