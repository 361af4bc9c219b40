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

std::string OutsideFolderError(const std::string& path) {
  return QuotedPath(path) + " is not a path inside the asset folder";
}

}  // namespace

Assets::Assets(Engine& engine, std::string root, std::string resourceFolder)
    : engine_(engine), root_(std::move(root)), resourceFolder_(std::move(resourceFolder)) {}

std::string Assets::FullPath(const std::string& relative) const {
  auto safe = SafeRelativePath(relative);
  if (!safe) return "";
  return root_ + "/" + *safe;
}

void Assets::Report(const std::string& problem) {
  problems_.push_back(problem);
  engine_.GetLog().Error(problem);
}

bool Assets::ReadJson(const std::string& path, nlohmann::json& out, std::string& error) const {
  const std::string full = FullPath(path);
  if (full.empty()) {
    error = OutsideFolderError(path);
    return false;
  }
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
      error = path + ": not valid JSON (byte " + std::to_string(e.byte) + ")";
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

SceneObject* Assets::FindResource(const std::string& name) {
  if (!IsPlainName(name)) return nullptr;
  const std::string path = resourceFolder_ + "/" + name + ".json";
  if (auto it = templates_.find(path); it != templates_.end()) return it->second.Get();
  std::ifstream probe(FullPath(path));
  if (!probe) return nullptr;
  return LoadTemplate(path);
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
  const std::string full = FullPath(path);
  if (full.empty()) {
    error = OutsideFolderError(path);
    return nullptr;
  }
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
      DecodeClipMemory(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), *format,
                       ClipDecoding::StreamLong);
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
  const std::string full = FullPath(path);
  if (full.empty()) {
    error = OutsideFolderError(path);
    return nullptr;
  }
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

const text::FontFace* Assets::FontFaceOf(const Font& font) {
  return fontFaces_.Get(FullPath(font.path), font.path, engine_.GetLog());
}

}  // namespace kc
