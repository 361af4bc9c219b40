#include "platform/assets/assets.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

// A shared hold on an own deck's lock file for as long as the game reads the deck,
// never waiting: a writer holding the deck means "not yet". Without a lock file
// (no writer ever took one) the deck is free.
class OwnDeckReadLock {
 public:
  explicit OwnDeckReadLock(const std::string& lockFile)
      : fd_(::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)) {
    taken_ = fd_ < 0 || ::flock(fd_, LOCK_SH | LOCK_NB) == 0;
  }
  ~OwnDeckReadLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  OwnDeckReadLock(const OwnDeckReadLock&) = delete;
  OwnDeckReadLock& operator=(const OwnDeckReadLock&) = delete;
  bool Taken() const { return taken_; }

 private:
  int fd_;
  bool taken_ = false;
};

std::string OutsideFolderError(const std::string& path) {
  return QuotedPath(path) + " is not a path inside the asset folder";
}

}  // namespace

Assets::Assets(Engine& engine, std::string root, std::string resourceFolder)
    : engine_(engine), root_(std::move(root)), resourceFolder_(std::move(resourceFolder)) {}

std::string Assets::FullPath(const std::string& relative) const {
  std::string deck, inDeck;
  if (SplitOwnDeckPath(relative, deck, inDeck))
    return ownDecksFolder_.empty() ? "" : ownDecksFolder_ + "/" + deck + "/" + inDeck;
  if (auto known = fullPaths_.find(relative); known != fullPaths_.end()) return known->second;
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
  // Every load of a file asks again, and following the links costs a system call
  // a path part (in the browser a walk of its file system): the game's own folder
  // is installed once and its links do not move while it runs.
  return fullPaths_[relative] = inside ? full : "";
}

// Gives the reason for a refusal by FullPath and, for own decks, walks from the deck's folder to
// the file one part at a time. Other paths return early, since FullPath has already followed their
// links.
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
    // symlink_status looks at the link itself and not its target, so a link to nowhere counts as
    // existing and gets the message about links below.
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

void Assets::NoteLeftOut(const std::string& line) const {
  if (leftOutNoted_.insert(line).second) engine_.GetLog().Error(line);
}

void Assets::Report(const std::string& problem) {
  problems_.push_back(problem);
  engine_.GetLog().Error(problem);
}

// The && stops at the first step that fails, so `error` holds that step's reason.
bool Assets::ReadJson(const std::string& path, nlohmann::json& out, std::string& error) const {
  const std::string full = ReadablePath(path, error);
  if (full.empty()) return false;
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
  if (!loader.ComingFiles().empty()) waiting_[path] = loader.ComingFiles();
  return root;
}

bool Assets::Arrived(const std::vector<std::string>& files) const {
  return std::none_of(files.begin(), files.end(), [&](const std::string& file) { return Coming(file); });
}

bool Assets::ResourceComing(const std::string& name) const {
  auto it = waiting_.find(ResourceFile(name));
  return it != waiting_.end() && !Arrived(it->second);
}

bool Assets::ResourceReady(const std::string& name) {
  const std::string path = ResourceFile(name);
  if (path.empty() || !arrivals_) return true;
  // Read first: which files it names is known once it is.
  FindResource(name);
  auto it = waiting_.find(path);
  if (it == waiting_.end() || Arrived(it->second)) return true;
  for (const std::string& file : it->second)
    if (Coming(file)) Hurry(file);
  return false;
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
  // The keys are sorted, so a deck's entries stand together from lower_bound on. The slash ending
  // the prefix keeps "own:farm2/" in place when "own:farm/" is forgotten. Sprite keys are found
  // too because they begin with the path.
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
    if (known != ownDeckStamps_.end() && known->second != stamp) {
      // Read again only while no writer holds the deck (the tool and the corner
      // lock it from their read to their write); until then the old deck stays.
      const OwnDeckReadLock lock(ownDecksFolder_ + "/" + name + "/.lock");
      if (!lock.Taken()) {
        if (auto it = templates_.find(path); it != templates_.end()) return it->second.Get();
      } else {
        ForgetOwnDeck(name);
        ownDeckStamps_[name] = stamp;
        return LoadTemplate(path);
      }
    } else {
      ownDeckStamps_[name] = stamp;
    }
  }
  if (auto it = waiting_.find(path); it != waiting_.end() && Arrived(it->second)) {
    // The old template stays stored, unreachable, as a changed own deck's does.
    templates_.erase(path);
    waiting_.erase(it);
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
    if (ResourceFile(name) == OwnDeckPath(name, "deck.json")) {
      names.push_back(name);
      continue;
    }
    std::string why;
    const std::string own = OwnDeckPath(name, "deck.json");
    if (!ReadablePath(own, why).empty()) why = own + ": a built-in deck has this name";  // that one is shown
    NoteLeftOut(why + "; the deck is left out");
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Assets::ResourceNames() const {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(FullPath(resourceFolder_), error)) {
    const std::filesystem::path& file = entry.path();
    if (file.extension() != ".json") continue;
    if (!entry.is_regular_file(error)) {
      const bool folder = entry.is_directory(error);
      NoteLeftOut(resourceFolder_ + "/" + file.filename().string() +
                  (folder ? ": is a folder, not a file" : ": not a file (a link that leads nowhere, or a device)") +
                  "; the deck is left out");
      continue;
    }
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

// True means the file was read, not that it had no problems: bad objects and fields are reported
// and the rest is built. Reading comes before BeginBatch, so a file that cannot be read leaves the
// scene as it was.
bool Assets::LoadScene(const std::string& name) {
  nlohmann::json j;
  std::string error;
  if (!IsPlainName(name) || !ReadJson("scenes/" + name + ".json", j, error)) {
    // `error` is still empty when the name was not plain, because ReadJson was then not called.
    Report(error.empty() ? "\"" + name + "\" is not a scene name" : error);
    return false;
  }
  Scene& scene = engine_.GetScene();
  scene.BeginBatch();
  ContentLoader loader(engine_, *this, "scenes/" + name + ".json", false);
  loader.BuildScene(j);
  // References between the scene's objects are filled in before the batch ends.
  loader.Finish();
  scene.EndBatch();
  return true;
}

// Only a decoded clip is cached. A failing path is tried again on each call, so every field that
// names it gets the reason.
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

SpritePtr Assets::LoadSprite(const std::string& path, float pixelsPerUnit, Vec2 pivot, int border,
                             std::string& error) {
  const std::string key = path + "|" + std::to_string(pixelsPerUnit) + "|" + std::to_string(pivot.x) + "," +
                          std::to_string(pivot.y) + "|" + std::to_string(border);
  if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
  const std::string full = ReadablePath(path, error);
  if (full.empty()) return nullptr;
  std::string bytes;
  if (!ReadAssetFile(path, full, bytes, error)) return nullptr;
  int w = 0, h = 0;
  if (!PngSize(bytes, w, h)) {
    error = path + ": not a PNG picture";
    return nullptr;
  }
  if (border < 0 || 2 * border >= std::min(w, h)) {
    error = path + ": its border (" + std::to_string(border) + ") must be less than half its narrower side (" +
            std::to_string(w) + " x " + std::to_string(h) + " pixels)";
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>(Sprite{path, w, h, pixelsPerUnit, pivot, border});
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
  // The font holds only its content path, which is why FontFaceOf works out the place on disk
  // again.
  auto font = std::make_shared<Font>(Font{path});
  fonts_[path] = font;
  return font;
}

const text::FontFace* Assets::FontFaceOf(const Font& font) {
  return fontFaces_.Get(FullPath(font.path), font.path, engine_.GetLog());
}

}  // namespace kc
