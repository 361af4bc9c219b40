#include "own_decks/deck_file.h"

#include "platform/assets/json_text.h"
#include "platform/core/file_io.h"
#include "platform/store/atomic_file.h"

namespace kc::decks {

namespace {

nlohmann::json* ComponentOf(nlohmann::json& deck, const char* type) {
  if (!deck.is_object() || !deck.contains("components") || !deck["components"].is_array()) return nullptr;
  for (auto& c : deck["components"])
    if (c.is_object() && c.value("type", "") == type) return &c;
  return nullptr;
}

}  // namespace

nlohmann::json NewDeck(const std::string& name, const std::string& title) {
  return {{"name", name},
          {"components",
           {{{"type", "scr_level"}, {"entries", nlohmann::json::array()}},
            {{"type", "scr_DeckCover"}, {"title", title}, {"order", 0}}}}};
}

bool ReadDeckFile(const std::string& path, nlohmann::json& deck, std::string& error) {
  // A folder, a pipe or /dev/zero in its place is refused before a byte is read,
  // and a file of more than a deck holds before it fills memory.
  FileRead read = ReadRegularFile(path, kMaxDeckFileBytes);
  if (read.status == FileRead::Status::Missing) {
    error = path + ": file not found";
    return false;
  }
  if (!read.Ok()) {
    error = path + ": cannot be read: " + read.error;
    return false;
  }
  // Printing a value recurses once a level (and indents each): a deck is a few levels deep.
  if (!ParseJsonText(read.bytes, path, deck, error, kMaxDeckDepth)) return false;
  if (!Cards(deck)) {
    error = path + ": not a deck file (run kidcards-deck check on it to see why)";
    return false;
  }
  return true;
}

bool WriteDeckFile(const std::string& path, const nlohmann::json& deck, std::string& error,
                   const AtomicFileWriter& writer) {
  std::string why;
  // Every text reaching here was checked to be UTF-8; a byte that is not still
  // cannot stop the save.
  const std::string text = deck.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (!writer.Write(path, text, why)) {
    error = path + ": cannot be written: " + why;
    return false;
  }
  return true;
}

nlohmann::json* Cards(nlohmann::json& deck) {
  nlohmann::json* level = ComponentOf(deck, "scr_level");
  if (!level) return nullptr;
  // A scr_level without "entries" counts as an empty deck and gains the array here, so even
  // reading may alter the JSON in memory.
  if (!level->contains("entries")) (*level)["entries"] = nlohmann::json::array();
  return (*level)["entries"].is_array() ? &(*level)["entries"] : nullptr;
}

nlohmann::json* Cover(nlohmann::json& deck) {
  // Decks made before the cover took its present name call it "DeckCover".
  nlohmann::json* cover = ComponentOf(deck, "scr_DeckCover");
  return cover ? cover : ComponentOf(deck, "DeckCover");
}

std::string CardColour(std::size_t index) {
  static const char* const kColours[] = {"#cfe3ff", "#fff1b8", "#cdf2c4", "#c4ecff", "#ffd9e2", "#e6dcff"};
  // The six colours repeat: index 7 gives 7 % 6 = 1, "#fff1b8".
  return kColours[index % (sizeof kColours / sizeof *kColours)];
}

}  // namespace kc::decks
