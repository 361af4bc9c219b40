/*
 * Carries out every change to an own deck as an edit of its deck.json. A change to an existing
 * deck takes the lock, loads the JSON, alters it in memory through pointers into it, and saves it;
 * the lock is a local, held until the method returns. New pictures and clips are made before the
 * save, so a failure on the way leaves the old deck.json in force. A new deck is built in a work
 * folder and moved into place instead. Listing decks and cards takes no lock.
 */
#include "own_decks/deck_editor.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "cards/playable_cards.h"
#include "own_decks/card_picture.h"
#include "own_decks/deck_file.h"
#include "own_decks/deck_folder.h"
#include "own_decks/deck_lock.h"
#include "own_decks/work_folder.h"

namespace fs = std::filesystem;

namespace kc::decks {

namespace {

// A missing key, a value of another type or a parent that is no object all give "", so a deck
// edited by hand cannot make a lookup throw.
std::string Text(const nlohmann::json& object, const char* key) {
  return object.is_object() && object.contains(key) && object[key].is_string() ? object[key].get<std::string>() : "";
}

// A path field that may be a plain path or {"image": path, ...}.
std::string PathOf(const nlohmann::json& field) {
  if (field.is_string()) return field.get<std::string>();
  return Text(field, "image");
}

// The index counts from 0 and the message from 1: index 3 in a deck of three gives "no card 4 (it
// has 3)".
bool Within(std::size_t index, const nlohmann::json& cards, const std::string& deck, std::string& problem) {
  if (index < cards.size()) return true;
  problem = deck + ": no card " + std::to_string(index + 1) + " (it has " + std::to_string(cards.size()) + ")";
  return false;
}

// The stems of every file in the deck's pictures/ and sounds/, so a new card's files
// never overwrite those of a card deck.json still names.
std::vector<std::string> TakenStems(const std::string& folder) {
  // A folder that cannot be opened sets `ec` and yields no entries, so a deck without sounds/
  // simply has none taken.
  std::vector<std::string> taken;
  std::error_code ec;
  for (const char* sub : {"pictures", "sounds"})
    for (const auto& entry : fs::directory_iterator(fs::path(folder) / sub, ec)) {
      // In sounds/, our_dog_answer.ogg gives "our_dog"; a name without '_' stays whole, as do all
      // names in pictures/.
      std::string stem = entry.path().stem().string();
      // Clips are <stem>_answer.ogg and the like: the card's stem is before the last '_'.
      if (std::string(sub) == "sounds" && stem.find('_') != std::string::npos) stem.erase(stem.rfind('_'));
      taken.push_back(stem);
    }
  return taken;
}

bool TitleFits(const std::string& title, std::string& problem) {
  if (const std::string why = TextProblem(title, kMaxTitleChars); !why.empty()) {
    problem = "the deck's title " + why;
    return false;
  }
  return true;
}

}  // namespace

// The writer given here serves every deck.json write and is handed on to the clip and card makers
// too.
DeckEditor::DeckEditor(std::string dataDir, std::string assetsDir, AtomicFileWriter writer)
    : dataDir_(std::move(dataDir)), assetsDir_(std::move(assetsDir)), writer_(writer) {
  // What a killed import or save left behind goes before the corner lists the decks.
  ClearStaleWork(DecksFolder(dataDir_));
}

// The name is checked before it becomes part of a path. Callers must keep the returned lock in a
// variable until their save is done.
std::optional<DeckLock> DeckEditor::Lock(const std::string& deck, std::string& problem) const {
  if (!NameProblem(deck, "").empty()) {
    problem = "\"" + deck + "\" is not the name of an own deck";
    return std::nullopt;
  }
  return DeckLock::Take(Folder(deck), problem, lockWait_);
}

std::string DeckEditor::Folder(const std::string& deck) const { return DeckFolder(dataDir_, deck); }

// Success also means the file has a card list, as ReadDeckFile refuses one without; that is why
// callers dereference decks::Cards(file) unchecked.
bool DeckEditor::Load(const std::string& deck, nlohmann::json& file, std::string& problem) const {
  // The name reaches the file system: only a name a deck could have been made with.
  if (!NameProblem(deck, "").empty()) {
    problem = "\"" + deck + "\" is not the name of an own deck";
    return false;
  }
  return ReadDeckFile((fs::path(Folder(deck)) / kDeckFileName).string(), file, problem);
}

// Does not check the name itself: call it after a successful Load of the same deck.
bool DeckEditor::Save(const std::string& deck, const nlohmann::json& file, std::string& problem) const {
  return WriteDeckFile((fs::path(Folder(deck)) / kDeckFileName).string(), file, problem, writer_);
}

std::vector<DeckSummary> DeckEditor::Decks() const {
  std::vector<DeckSummary> decks;
  for (const std::string& name : OwnDeckNames(dataDir_)) {
    // A deck that cannot be read is still listed, under its folder's name and with no cards.
    DeckSummary summary{name, name, 0};
    nlohmann::json file;
    std::string problem;
    if (Load(name, file, problem)) {
      // The qualifier picks the free function, which the member Cards would otherwise hide; the
      // local vector does not interfere, as a name before :: can mean only a namespace or a type.
      summary.cards = decks::Cards(file)->size();
      if (const nlohmann::json* cover = Cover(file)) summary.title = cover->value("title", name);
    }
    decks.push_back(summary);
  }
  return decks;
}

bool DeckEditor::Cards(const std::string& deck, std::vector<CardSummary>& cards, std::string& problem) const {
  nlohmann::json file;
  if (!Load(deck, file, problem)) return false;
  // Cleared after the load, so a failed call leaves the caller's list as it was.
  cards.clear();
  // Each entry gives one summary, even an odd one, so a position in the list is the index the card
  // changes take.
  for (const nlohmann::json& card : *decks::Cards(file)) {
    CardSummary summary;
    summary.name = Text(card, "cardName");
    if (card.is_object() && card.contains("sprite")) summary.picture = PathOf(card["sprite"]);
    if (card.is_object() && card.contains("questions") && card["questions"].is_array() && !card["questions"].empty()) {
      summary.question = Text(card["questions"][0], "question");
      summary.questionClip = Text(card["questions"][0], "voice");
      summary.answerClip = Text(card["questions"][0], "answer");
    }
    cards.push_back(summary);
  }
  return true;
}

bool DeckEditor::NewDeck(const std::string& title, std::string& name, std::string& problem) {
  if (!TitleFits(title, problem)) return false;
  const std::string base = NameFrom(title);
  if (base.empty()) {
    problem = "a deck needs a title with a letter or a digit in it";
    return false;
  }
  // Set before the deck exists, so the caller may use it only when the call returns true.
  name = base;
  std::error_code ec;
  // "our-dog" is followed by "our-dog-2", "our-dog-3" and so on. symlink_status looks at a link
  // itself, so a link to nowhere also counts as taken.
  for (int n = 2; !NameProblem(name, assetsDir_).empty() || fs::exists(fs::symlink_status(Folder(name), ec)); ++n)
    name = base + "-" + std::to_string(n);
  // Made whole in a hidden folder beside the others and then moved into place, so the
  // board never meets a deck folder without its deck.json.
  std::optional<WorkFolder> making = WorkFolder::Make(DecksFolder(dataDir_), name, problem);
  if (!making) return false;
  // Spoken on the board when a child picks it, as an imported deck's title is.
  nlohmann::json deck = decks::NewDeck(name, title);
  // A failed clip does not stop the deck: `voiceError` is dropped and the cover goes without a
  // "clip".
  std::string clip, voiceError;
  if (MakeCoverClip(title, making->Path(), clip, voiceError, "cover", writer_))
    if (nlohmann::json* cover = Cover(deck)) (*cover)["clip"] = clip;
  // The order matters: a failed write ends the expression before the folder is moved.
  return WriteDeckFile((fs::path(making->Path()) / kDeckFileName).string(), deck, problem, writer_) &&
         making->MoveTo(Folder(name), problem);
}

bool DeckEditor::Retitle(const std::string& deck, const std::string& title, std::string& problem) {
  if (!TitleFits(title, problem)) return false;
  // Taken before the load: JSON read earlier could lack another program's change, and saving it
  // would undo that change. The title is checked first, so a bad one does not wait for the lock.
  const auto lock = Lock(deck, problem);
  nlohmann::json file;
  if (!lock || !Load(deck, file, problem)) return false;
  nlohmann::json* cover = Cover(file);
  if (!cover) {
    problem = deck + ": the deck has no cover to carry a title";
    return false;
  }
  (*cover)["title"] = title;
  // A cover without a clip stays silent under its new title as well.
  if (cover->contains("clip")) {
    // A new clip under a new name: the old one is still the deck's until deck.json changes.
    std::vector<std::string> taken = TakenStems(Folder(deck));
    std::string clip, error;
    if (MakeCoverClip(title, Folder(deck), clip, error, UniqueStem("cover", taken), writer_)) {
      (*cover)["clip"] = clip;
    } else {
      cover->erase("clip");  // an old title spoken under the new one would mislead
    }
  }
  return Save(deck, file, problem);
}

bool DeckEditor::DeleteDeck(const std::string& deck, std::string& problem) {
  const auto lock = Lock(deck, problem);
  nlohmann::json file;
  // A folder whose deck.json cannot be read is refused here, before anything is removed.
  if (!lock || !Load(deck, file, problem)) return false;
  // Renamed out of the board's sight first, in one step, then removed.
  const fs::path going = fs::path(DecksFolder(dataDir_)) / ("." + deck + ".deleted");
  std::error_code ec;
  // Clears what an earlier deletion left, such as ".our-dog.deleted", since a folder cannot be
  // renamed onto one with files in it. The rename resets `ec`, so the test below sees its result
  // alone.
  fs::remove_all(going, ec);
  fs::rename(Folder(deck), going, ec);
  if (ec) {
    problem = Folder(deck) + ": cannot be deleted: " + ec.message();
    return false;
  }
  // A failure here is ignored: the deck has already left its place.
  fs::remove_all(going, ec);
  return true;
}

// Makes the card's files and fills `entry`, but leaves deck.json to the caller.
bool DeckEditor::MakeEntry(const std::string& deck, std::size_t index, const CardSource& source,
                           nlohmann::json& entry, std::string& problem) const {
  CardSource card = source;
  if (card.where.empty()) card.where = "card \"" + card.name + "\"";
  // When a card is replaced, its own old files count as taken too, so they stay intact until the
  // save names the new ones.
  std::vector<std::string> taken = TakenStems(Folder(deck));
  std::vector<std::string> problems;
  CardOptions options;
  options.writer = writer_;
  if (MakeCard(card, Folder(deck), index, UniqueStem(card.name, taken), options, entry, problems)) return true;
  problem.clear();
  // One problem a line, with no break after the last.
  for (const std::string& line : problems) problem += (problem.empty() ? "" : "\n") + line;
  return false;
}

bool DeckEditor::AddCard(const std::string& deck, const CardSource& source, std::string& problem) {
  const auto lock = Lock(deck, problem);
  nlohmann::json file;
  if (!lock || !Load(deck, file, problem)) return false;
  nlohmann::json& cards = *decks::Cards(file);
  nlohmann::json entry;
  if (!MakeEntry(deck, cards.size(), source, entry, problem)) return false;
  cards.push_back(entry);
  // The first card added to a deck without a cover picture supplies one. The scale is set on the
  // cover's copy, so the card's own sprite keeps its values.
  if (nlohmann::json* cover = Cover(file); cover && !cover->contains("picture")) {
    (*cover)["picture"] = entry["sprite"];
    (*cover)["picture"]["pixelsPerUnit"] = kCoverPixelsPerUnit;
  }
  return Save(deck, file, problem);
}

bool DeckEditor::ReplaceCard(const std::string& deck, std::size_t index, const CardSource& source,
                             std::string& problem) {
  const auto lock = Lock(deck, problem);
  nlohmann::json file;
  if (!lock || !Load(deck, file, problem)) return false;
  nlohmann::json& cards = *decks::Cards(file);
  // Checked before MakeEntry, so a wrong index writes no picture or clip.
  if (!Within(index, cards, deck, problem)) return false;
  nlohmann::json entry;
  if (!MakeEntry(deck, index, source, entry, problem)) return false;
  // The cover is not touched: if it shows the old card's picture, it goes on doing so.
  cards[index] = entry;
  return Save(deck, file, problem);
}

bool DeckEditor::MoveCard(const std::string& deck, std::size_t index, int by, std::string& problem) {
  const auto lock = Lock(deck, problem);
  nlohmann::json file;
  if (!lock || !Load(deck, file, problem)) return false;
  nlohmann::json& cards = *decks::Cards(file);
  if (!Within(index, cards, deck, problem)) return false;
  // Signed, so that moving card 0 up gives -1 and not a huge index.
  const long to = static_cast<long>(index) + by;
  if (to < 0 || to >= static_cast<long>(cards.size())) return true;
  // The two cards trade places. For a step of one that is a move; for a longer one, the cards
  // between would stay where they are.
  std::swap(cards[index], cards[static_cast<std::size_t>(to)]);
  return Save(deck, file, problem);
}

bool DeckEditor::DeleteCard(const std::string& deck, std::size_t index, std::string& problem) {
  const auto lock = Lock(deck, problem);
  nlohmann::json file;
  if (!lock || !Load(deck, file, problem)) return false;
  nlohmann::json& cards = *decks::Cards(file);
  if (!Within(index, cards, deck, problem)) return false;
  // The last card may go too, leaving an empty list that still loads.
  cards.erase(cards.begin() + static_cast<std::ptrdiff_t>(index));
  return Save(deck, file, problem);
}

}  // namespace kc::decks
