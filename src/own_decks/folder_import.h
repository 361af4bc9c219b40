#pragma once
// Turns a folder of photos (and an optional cards.csv) into an own deck: one card
// per picture, named after its file unless the CSV says otherwise, in the order a
// person reads the names in. A photo that cannot be made into a card is skipped
// (with a line naming it and why) and the others go on; so is every other file of
// the folder. The deck is made in a hidden folder beside the others and only moved
// into place once its cards are made, so a failed import leaves nothing behind and
// changes no deck.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kc::decks {

struct ImportRequest {
  std::string folder;  // the photos
  std::string name;    // empty: made from the title, or else the folder's name
  std::string title;   // empty: the folder's name
  bool voice = true;
  bool strict = false;  // a card that cannot be made fails the whole import
  std::string dataDir, assetsDir;
  // Called after each card: (cards done, cards in all, the picture's file name).
  std::function<void(std::size_t, std::size_t, const std::string&)> progress;
};

// A cards.csv of thousands of rows is well under a megabyte.
inline constexpr std::size_t kMaxCsvBytes = 4u << 20;

struct ImportResult {
  std::string name;  // the deck made
  std::vector<std::string> problems;
  // A line for each file of the folder that made no card, naming it and why.
  std::vector<std::string> warnings;
  bool made = false;
};

ImportResult ImportFolder(const ImportRequest& request);

// The pictures of a folder this tool reads (IsPictureFileName), in a person's order.
// Those named so that are no plain file (links, folders, pipes) are left out, each
// with a line in `leftOut` when given.
std::vector<std::string> PicturesIn(const std::string& folder, std::vector<std::string>* leftOut = nullptr);

}  // namespace kc::decks
