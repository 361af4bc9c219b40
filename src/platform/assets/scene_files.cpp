#include "platform/assets/scene_files.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "platform/assets/assets.h"

namespace kc {

namespace {

bool EndsWith(const std::string& text, const char* suffix) {
  const std::string s(suffix);
  if (text.size() < s.size()) return false;
  return std::equal(s.rbegin(), s.rend(), text.rbegin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

class Walker {
 public:
  explicit Walker(const Assets& assets) : assets_(assets), resources_(assets.ResourceFolder() + "/") {}

  void File(const std::string& path, bool withPictures) {
    // A file reached again, now with its pictures wanted, is walked again for them.
    auto [it, isNew] = walked_.emplace(path, withPictures);
    if (!isNew && (it->second || !withPictures)) return;
    it->second = withPictures;
    nlohmann::json j;
    std::string error;
    if (!assets_.ReadJson(path, j, error)) return;
    const bool resource = path.compare(0, resources_.size(), resources_) == 0;
    Value(j, withPictures, withPictures && !resource);
  }

  SceneFiles files;

 private:
  void Value(const nlohmann::json& j, bool pictures, bool referredPictures) {
    if (j.is_string()) {
      String(j.get<std::string>(), pictures, referredPictures);
    } else if (j.is_structured()) {
      for (const auto& item : j) Value(item, pictures, referredPictures);
    }
  }
  void String(const std::string& s, bool pictures, bool referredPictures) {
    if (EndsWith(s, ".png")) {
      if (pictures) Add(files.pictures, s);
    } else if (EndsWith(s, ".ogg") || EndsWith(s, ".wav")) {
      Add(files.sounds, s);
    } else if (EndsWith(s, ".json") && s.find('#') == std::string::npos) {
      File(s, referredPictures);
    }
  }
  void Add(std::vector<std::string>& list, const std::string& path) {
    if (listed_.insert(path).second) list.push_back(path);
  }

  const Assets& assets_;
  const std::string resources_;
  std::map<std::string, bool> walked_;  // file → walked for its pictures too
  std::set<std::string> listed_;
};

}  // namespace

SceneFiles FilesOfScene(const Assets& assets, const std::string& sceneName) {
  Walker walker(assets);
  walker.File("scenes/" + sceneName + ".json", true);
  return std::move(walker.files);
}

}  // namespace kc
