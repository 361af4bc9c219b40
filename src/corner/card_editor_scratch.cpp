/*
 * Resolves paths that a deck names and keeps a temporary folder tied to the life of one object.
 * The constructor and the destructor both delete the folder with all it holds; MakePicture and
 * WriteRecording each call Ensure first, so it exists only once something is to be stored.
 * Failures come back as false with a sentence naming the path concerned.
 */
#include "corner/card_editor_scratch.h"

#include <filesystem>
#include <system_error>

#include "corner/card_editor_wav.h"
#include "own_decks/card_picture.h"
#include "platform/assets/asset_path.h"

namespace kc::corner {

namespace fs = std::filesystem;

std::string FileInDeck(const std::string& deckFolder, const std::string& relative) {
  const std::optional<std::string> safe = SafeRelativePath(relative);
  if (!safe) return "";
  std::error_code ec;
  fs::path walk = deckFolder;
  // Checks one component at a time and stops at the first link: "a/b.png" is refused when "a" is a
  // link, even if "b.png" is a plain file behind it.
  for (const auto& part : fs::path(*safe)) {
    walk /= part;
    if (fs::is_symlink(fs::symlink_status(walk, ec))) return "";
  }
  return fs::is_regular_file(fs::symlink_status(walk, ec)) ? walk.string() : "";
}

CardEditorScratch::CardEditorScratch(std::string deckFolder)
    : folder_((fs::path(deckFolder) / kScratchFolderName).string()) {
  std::error_code ec;
  // With an error code this does not throw, and a folder that does not exist is no error.
  fs::remove_all(folder_, ec);
}

CardEditorScratch::~CardEditorScratch() {
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

bool CardEditorScratch::Ensure(std::string& error) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) {
    error = "cannot make the folder " + folder_ + ": " + ec.message();
    return false;
  }
  return true;
}

bool CardEditorScratch::MakePicture(const std::string& source, const std::string& name, std::string& error) {
  if (!Ensure(error)) return false;
  std::error_code ec;
  if (!fs::exists(source, ec)) {
    error = source + " was not found";
    return false;
  }
  if (!fs::is_regular_file(source, ec)) {
    error = source + " is not a file";
    return false;
  }
  std::string why;
  if (!decks::MakeCardPicture(source, (fs::path(folder_) / name).string(), why)) {
    error = source + " " + why;
    return false;
  }
  return true;
}

bool CardEditorScratch::WriteRecording(const std::vector<float>& mono, int sampleRate, const std::string& name,
                                       std::string& error) {
  if (!Ensure(error)) return false;
  const std::string path = (fs::path(folder_) / name).string();
  std::string why;
  if (!WriteMonoWav(path, mono, sampleRate, why)) {
    error = path + " " + why;
    return false;
  }
  return true;
}

}  // namespace kc::corner
