#include "platform/assets/assets.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/assets/asset_path.h"
#include "platform/assets/content_loader.h"
#include "platform/assets/json_text.h"
#include "platform/assets/png_picture.h"
#include "platform/audio/clip_decoder.h"
#include "platform/core/engine.h"
#include "platform/core/file_io.h"
#include "platform/core/scene_object.h"

namespace kc {

namespace {

// Content files are small; the limit only stops a path that names something
// endless from filling memory.
constexpr std::size_t kMaxAssetBytes = 64u << 20;

// False with `error` naming the asset path and why: "file not found", or
// "cannot read: is a folder, not a file" and the like.
bool ReadAssetFile(const std::string& path, const std::string& full, std::string& bytes, std::string& error) {
  FileRead read = ReadRegularFile(full, kMaxAssetBytes);
  if (!read.Ok()) {
    error = path + (read.status == FileRead::Status::Missing ? ": file not found" : ": cannot read: " + read.error);
    return false;
  }
  bytes = std::move(read.bytes);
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
  const std::string full = root_ + "/" + *safe;
  // A symbolic link inside the folder may point anywhere; what it resolves to must
  // still lie inside the folder, as the path itself must.
  // A path whose links cannot be followed is refused as well.
  namespace fs = std::filesystem;
  std::error_code rootError, targetError;
  const fs::path root = fs::weakly_canonical(root_, rootError);
  const fs::path target = fs::weakly_canonical(full, targetError);
  if (rootError || targetError) return "";
  const bool inside = std::mismatch(root.begin(), root.end(), target.begin(), target.end()).first == root.end();
  return inside ? full : "";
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
  return ReadAssetFile(path, full, bytes, error) && ParseJsonText(bytes, path, out, error);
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
  // A name that is not a file (a folder, say) is reported by LoadTemplate.
  const std::string full = FullPath(path);
  if (full.empty() || !std::filesystem::exists(full)) return nullptr;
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
  const std::string full = FullPath("scenes/" + name + ".json");
  return !full.empty() && IsRegularFile(full);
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
  if (!ReadAssetFile(path, full, bytes, error)) return nullptr;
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
  std::string bytes;
  if (!ReadAssetFile(path, full, bytes, error)) return nullptr;
  int w = 0, h = 0;
  if (!PngSize(bytes, w, h)) {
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
  if (full.empty()) {
    error = OutsideFolderError(path);
    return nullptr;
  }
  // The font is drawn from later; what cannot be read is refused now, while the
  // error can still name the field that asked for it.
  std::string bytes;
  if (!ReadAssetFile(path, full, bytes, error)) return nullptr;
  auto font = std::make_shared<Font>(Font{path});
  fonts_[path] = font;
  return font;
}

const text::FontFace* Assets::FontFaceOf(const Font& font) {
  return fontFaces_.Get(FullPath(font.path), font.path, engine_.GetLog());
}

}  // namespace kc
