#pragma once
// The card editor's scratch folder, "<deck folder>/.card-editor": the picture made
// from a dropped or typed file (what the preview shows and the save stores) and the
// recordings written as WAV wait there until the card is saved. Inside the deck's
// folder, so the game can draw the preview as the deck's own file. It is emptied
// when made (a crash may have left one) and removed when the editor closes.
#include <string>
#include <vector>

namespace kc::corner {

inline constexpr const char* kScratchFolderName = ".card-editor";

// The full path of `relative` (a path deck.json names) inside `deckFolder`, or ""
// when it is not a safe relative path, passes through a link on the way down, or
// is not a regular file: deck.json is outside input and must not lead elsewhere.
std::string FileInDeck(const std::string& deckFolder, const std::string& relative);

class CardEditorScratch {
 public:
  explicit CardEditorScratch(std::string deckFolder);
  ~CardEditorScratch();
  CardEditorScratch(const CardEditorScratch&) = delete;
  CardEditorScratch& operator=(const CardEditorScratch&) = delete;

  const std::string& Folder() const { return folder_; }

  // Makes `source` (a PNG or JPEG anywhere on disk) into a card picture named
  // `name` here. False with `error` naming the source when it cannot be used.
  bool MakePicture(const std::string& source, const std::string& name, std::string& error);
  // Writes the recording here as `name` (a WAV file).
  bool WriteRecording(const std::vector<float>& mono, int sampleRate, const std::string& name, std::string& error);

 private:
  bool Ensure(std::string& error);
  std::string folder_;
};

}  // namespace kc::corner
