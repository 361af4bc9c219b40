#include "platform/assets/assets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <stb_image.h>

#include "platform/assets/asset_path.h"
#include "platform/assets/content_loader.h"
#include "platform/audio/clip_decoder.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace kc {

namespace {

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  bytes = s.str();
  return true;
}

struct TextPosition {
  std::size_t line = 1, column = 1;
};

// The parser counts the byte it stopped at from 1; people count lines and columns.
TextPosition PositionOfByte(const std::string& text, std::size_t byte) {
  TextPosition at;
  const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++at.line;
      at.column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++at.column;  // a UTF-8 character counts once
    }
  }
  return at;
}

// nlohmann's message after its "[json.exception.parse_error.101] parse error at line 1, column 2: " preamble.
std::string ParseErrorReason(const nlohmann::json::parse_error& e) {
  const std::string what = e.what();
  const std::size_t colon = what.find(": ");
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

std::string OutsideFolderError(const std::string& path) {
  return QuotedPath(path) + " is not a path inside the asset folder";
}

}  // namespace

Assets::Assets(Engine& engine, std::string root, std::string resourceFolder)
    : engine_(engine), root_(std::move(root)), resourceFolder_(std::move(resourceFolder)) {}

std::string Assets::FullPath(const std::string& relative) const {
  std::string deck, inside;
  if (SplitOwnDeckPath(relative, deck, inside))
    return ownDecksFolder_.empty() ? "" : ownDecksFolder_ + "/" + deck + "/" + inside;
  auto safe = SafeRelativePath(relative);
  if (!safe) return "";
  return root_ + "/" + *safe;
}

std::string Assets::ReadablePath(const std::string& path, std::string& error) const {
  const std::string full = FullPath(path);
  if (full.empty()) {
    error = OutsideFolderError(path);
    return "";
  }
  std::string deck, inside;
  if (!SplitOwnDeckPath(path, deck, inside)) return full;
  // A link could lead anywhere on the device: an own deck's files are its folder's own.
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path walk = fs::path(ownDecksFolder_) / deck;
  if (fs::is_symlink(fs::symlink_status(walk, ec))) {
    error = path + ": the deck's folder is a link; it must be a folder of its own";
    return "";
  }
  for (const auto& part : fs::path(inside)) {
    walk /= part;
    const fs::file_status status = fs::symlink_status(walk, ec);
    if (!fs::exists(status)) {
      error = path + ": file not found";
      return "";
    }
    if (fs::is_symlink(status)) {
      error = path + ": is a link; put the file itself in the deck's folder";
      return "";
    }
  }
  if (!fs::is_regular_file(fs::symlink_status(walk, ec))) {
    error = path + ": not a file";
    return "";
  }
  return full;
}

void Assets::Report(const std::string& problem) {
  problems_.push_back(problem);
  engine_.GetLog().Error(problem);
}

bool Assets::ReadJson(const std::string& path, nlohmann::json& out, std::string& error) const {
  const std::string full = ReadablePath(path, error);
  if (full.empty()) return false;
  std::string bytes;
  if (!ReadFile(full, bytes)) {
    error = path + ": file not found";
    return false;
  }
  out = nlohmann::json::parse(bytes, nullptr, false);
  if (out.is_discarded()) {
    // Parse again for the position of the fault; only a broken file pays for it.
    try {
      const auto again = nlohmann::json::parse(bytes);
      (void)again;
    } catch (const nlohmann::json::parse_error& e) {
      const TextPosition at = PositionOfByte(bytes, e.byte);
      error = path + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": not valid JSON (" +
              ParseErrorReason(e) + ")";
      return false;
    }
    error = path + ": not valid JSON";
    return false;
  }
  return true;
}

SceneObject* Assets::LoadTemplate(const std::string& path) {
  if (auto it = templates_.find(path); it != templates_.end()) return it->second.Get();
  templates_[path] = Ref<SceneObject>();  // a failure is reported once
  nlohmann::json j;
  std::string error;
  if (!ReadJson(path, j, error)) {
    Report(error);
    return nullptr;
  }
  ContentLoader loader(engine_, *this, path, true);
  SceneObject* root = loader.Build(j, [&](SceneObject& o) { templates_[path] = Ref<SceneObject>(&o); });
  loader.Finish();
  return root;
}

std::string Assets::ResourceFile(const std::string& name) const {
  if (!IsPlainName(name)) return "";
  const std::string builtIn = resourceFolder_ + "/" + name + ".json";
  std::error_code ec;
  if (std::filesystem::is_regular_file(FullPath(builtIn), ec)) return builtIn;
  if (ownDecksFolder_.empty()) return "";
  const std::string own = OwnDeckPath(name, "deck.json");
  std::string error;
  return ReadablePath(own, error).empty() ? "" : own;
}

void Assets::ForgetOwnDeck(const std::string& name) {
  const std::string prefix = OwnDeckPath(name, "");
  auto forget = [&](auto& cache) {
    for (auto it = cache.lower_bound(prefix); it != cache.end() && it->first.rfind(prefix, 0) == 0;)
      it = cache.erase(it);
  };
  // The old template objects stay stored, unreachable: a template is never destroyed.
  forget(templates_);
  forget(clips_);
  forget(sprites_);
}

SceneObject* Assets::FindResource(const std::string& name) {
  const std::string path = ResourceFile(name);
  if (path.empty()) return nullptr;
  if (IsOwnDeckPath(path)) {
    // A parent may change the deck with the tool while the game runs.
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(FullPath(path), ec);
    auto known = ownDeckStamps_.find(name);
    if (known != ownDeckStamps_.end() && known->second != stamp) ForgetOwnDeck(name);
    ownDeckStamps_[name] = stamp;
  }
  if (auto it = templates_.find(path); it != templates_.end()) return it->second.Get();
  return LoadTemplate(path);
}

std::vector<std::string> Assets::OwnDeckNames() const {
  std::vector<std::string> names;
  if (ownDecksFolder_.empty()) return names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(ownDecksFolder_, error)) {
    const std::string name = entry.path().filename().string();
    // A hidden folder is a deck the tool is still making.
    if (!IsPlainName(name) || name.front() == '.' || entry.is_symlink(error) || !entry.is_directory(error)) continue;
    if (ResourceFile(name) == OwnDeckPath(name, "deck.json")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Assets::ResourceNames() const {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(FullPath(resourceFolder_), error)) {
    const std::filesystem::path& file = entry.path();
    if (file.extension() != ".json" || !entry.is_regular_file(error)) continue;
    const std::string name = file.stem().string();
    if (IsPlainName(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool Assets::SceneExists(const std::string& name) const {
  if (!IsPlainName(name)) return false;
  std::ifstream probe(FullPath("scenes/" + name + ".json"));
  return static_cast<bool>(probe);
}

bool Assets::LoadScene(const std::string& name) {
  nlohmann::json j;
  std::string error;
  if (!IsPlainName(name) || !ReadJson("scenes/" + name + ".json", j, error)) {
    Report(error.empty() ? "\"" + name + "\" is not a scene name" : error);
    return false;
  }
  Scene& scene = engine_.GetScene();
  scene.BeginBatch();
  ContentLoader loader(engine_, *this, "scenes/" + name + ".json", false);
  loader.BuildScene(j);
  loader.Finish();
  scene.EndBatch();
  return true;
}

ClipPtr Assets::LoadClip(const std::string& path, std::string& error) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  const std::string full = ReadablePath(path, error);
  if (full.empty()) return nullptr;
  auto format = ClipFormatForPath(path);
  if (!format) {
    error = path + ": not a sound file (.wav or .ogg)";
    return nullptr;
  }
  std::string bytes;
  if (!ReadFile(full, bytes)) {
    error = path + ": file not found";
    return nullptr;
  }
  DecodeResult result =
      DecodeClipMemory(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), *format);
  if (!result.Ok()) {
    error = result.error;
    return nullptr;
  }
  clips_[path] = result.clip;
  return result.clip;
}

SpritePtr Assets::LoadSprite(const std::string& path, float pixelsPerUnit, Vec2 pivot, std::string& error) {
  const std::string key = path + "|" + std::to_string(pixelsPerUnit) + "|" + std::to_string(pivot.x) + "," +
                          std::to_string(pivot.y);
  if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
  const std::string full = ReadablePath(path, error);
  if (full.empty()) return nullptr;
  std::ifstream probe(full, std::ios::binary);
  if (!probe) {
    error = path + ": file not found";
    return nullptr;
  }
  // The decoder would also take a JPEG or a bitmap; the content is PNG only, so
  // every backend can draw it.
  static constexpr char kPngSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  char signature[8] = {};
  probe.read(signature, sizeof signature);
  int w = 0, h = 0, channels = 0;
  if (!std::equal(std::begin(signature), std::end(signature), std::begin(kPngSignature)) ||
      !stbi_info(full.c_str(), &w, &h, &channels)) {
    error = path + ": not a PNG picture";
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>(Sprite{path, w, h, pixelsPerUnit, pivot});
  sprites_[key] = sprite;
  return sprite;
}

FontPtr Assets::LoadFont(const std::string& path, std::string& error) {
  if (auto it = fonts_.find(path); it != fonts_.end()) return it->second;
  const std::string full = FullPath(path);
  std::ifstream probe(full);
  if (full.empty() || !probe) {
    error = full.empty() ? OutsideFolderError(path) : path + ": file not found";
    return nullptr;
  }
  auto font = std::make_shared<Font>(Font{path});
  fonts_[path] = font;
  return font;
}

}  // namespace kc
