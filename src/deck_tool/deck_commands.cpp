/*
 * Carries out the deck commands: making, changing, listing, deleting, checking and passing on own
 * decks. Commands that take an existing deck's name first turn it into a folder through
 * OwnDeckExists. Add and RemoveCard then take the deck's lock, read its file into JSON, change
 * that in memory, write it back, and let go of the lock before the game's check settles the exit
 * code. New instead builds its deck in a work folder and moves it into place as the last step.
 * Failures end in a line on standard error and exit code 1, and Run wraps a command to catch the
 * exceptions it lets out.
 */
#include "deck_tool/deck_commands.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>

#include "cards/playable_cards.h"
#include "own_decks/card_maker.h"
#include "own_decks/card_picture.h"
#include "own_decks/deck_folder_check.h"
#include "own_decks/deck_file.h"
#include "own_decks/deck_folder.h"
#include "own_decks/deck_lock.h"
#include "own_decks/deck_pack.h"
#include "own_decks/folder_import.h"
#include "own_decks/pack_import.h"
#include "own_decks/work_folder.h"
#include "platform/assets/asset_path.h"

namespace kc::deck_tool {

namespace fs = std::filesystem;
using namespace kc::decks;

namespace {

int Fail(const std::string& problem) {
  std::cerr << problem << "\n";
  return 1;
}

void PrintProblems(const std::vector<std::string>& problems) {
  for (const std::string& p : problems) std::cerr << p << "\n";
}

// Prints what the game says of the deck, and whether it can be played.
int Tell(const CheckReport& report, const std::string& name) {
  // Printed for a usable deck too: problems alone do not make the exit code 1, only report.usable
  // does.
  PrintProblems(report.problems);
  if (!report.usable) {
    std::cerr << name << ": the game cannot play this deck; mend the problems above\n";
    return 1;
  }
  std::cout << name << ": " << report.playable << " of " << report.cards << " cards can be played\n";
  return 0;
}

// decksFolder need not be the own decks' folder: Check passes the parent of whatever folder it was
// pointed at.
int Report(const Places& places, const std::string& decksFolder, const std::string& name) {
  return Tell(CheckDeckFolder(places.assetsDir, decksFolder, name), name);
}

// A bar on the terminal; nothing when the output goes to a file.
void ShowProgress(std::size_t done, std::size_t total, const std::string& file) {
  // Asked once and kept, as the answer holds for the whole run.
  static const bool terminal = isatty(STDERR_FILENO);
  // Small totals get no bar, and leaving here for a total of 0 also keeps the division below from
  // dividing by zero.
  if (!terminal || total < 4) return;
  // Multiplied before dividing, since whole numbers drop the fraction: 5 of 12 gives 150 / 12 = 12
  // marks, where 5 / 12 first would give 0.
  const std::size_t width = 30, filled = width * done / total;
  // The carriage return redraws the bar in place, the escape code wipes what a longer file name
  // left behind, and the newline comes only with the last file, so later output starts on a fresh
  // line.
  std::cerr << "\r[" << std::string(filled, '#') << std::string(width - filled, ' ') << "] " << done << "/" << total
            << " " << file.substr(0, 30) << "\033[K" << (done == total ? "\n" : "") << std::flush;
}

// Sets folder whatever the answer, so callers may use it only when this returns true. A deck
// folder that is a symbolic link does not count as an own deck, and a file system error reads as
// "no such deck" rather than throwing.
bool OwnDeckExists(const Places& places, const std::string& name, std::string& folder) {
  folder = DeckFolder(places.dataDir, name);
  std::error_code ec;
  // A hidden folder is an import still being made.
  return IsPlainName(name) && name.front() != '.' && !fs::is_symlink(folder, ec) &&
         fs::is_regular_file(fs::path(folder) / kDeckFileName, ec);
}

int NoSuchDeck(const Places& places, const std::string& name) {
  return Fail(DeckFolder(places.dataDir, name) + ": there is no own deck \"" + name +
              "\"; kidcards-deck list shows them");
}

std::string DeckFile(const std::string& folder) { return (fs::path(folder) / kDeckFileName).string(); }

}  // namespace

int Run(const Places& places, const std::function<int()>& command) {
  // What a killed import or save left behind goes first, so it never piles up.
  ClearStaleWork(DecksFolder(places.dataDir));
  try {
    return command();
  } catch (const std::exception& e) {
    // Every fault of a file is meant to be reported where it is met; this is the
    // last guard, so the tool still ends with a line rather than an abort.
    std::cerr << "kidcards-deck: " << e.what() << "\n";
    return 1;
  }
}

int Import(const Places& places, const ImportOptions& options) {
  ImportRequest request;
  request.folder = options.folder;
  request.name = options.name;
  request.title = options.title;
  request.voice = options.voice;
  request.strict = options.strict;
  request.dataDir = places.dataDir;
  request.assetsDir = places.assetsDir;
  request.progress = ShowProgress;
  const ImportResult result = ImportFolder(request);
  // Warnings are shown whether or not a deck was made; the problems follow only when none was.
  PrintProblems(result.warnings);
  if (!result.made) {
    PrintProblems(result.problems);
    std::cerr << options.folder << ": no deck was made; mend the problems above and import again\n";
    return 1;
  }
  // Uses the name the import settled on, since options.name may be empty.
  return Report(places, DecksFolder(places.dataDir), result.name);
}

int New(const Places& places, const std::string& name, const std::string& title, bool voice) {
  if (std::string problem = NameProblem(name, places.assetsDir); !problem.empty()) return Fail(problem);
  // The name stands in for a missing title before the length check, so the check covers whichever
  // text will be shown.
  const std::string shown = title.empty() ? name : title;
  if (const std::string why = TextProblem(shown, kMaxTitleChars); !why.empty())
    return Fail("the title " + why + "; give a shorter one with --title");
  const std::string folder = DeckFolder(places.dataDir, name);
  std::error_code ec;
  // symlink_status looks at the link itself, so even a link that points nowhere counts as taken; a
  // plain exists would follow it and call the name free.
  if (fs::exists(fs::symlink_status(folder, ec))) return Fail(folder + ": a deck called \"" + name + "\" exists already");
  std::string error;
  // Built away from its final name, so a run that stops halfway leaves no half-made deck under
  // that name.
  std::optional<WorkFolder> making = WorkFolder::Make(DecksFolder(places.dataDir), name, error);
  if (!making) return Fail(error);
  // Spoken on the board when a child picks the deck, as an imported deck's title is.
  nlohmann::json deck = NewDeck(name, shown);
  std::string clip;
  // A clip that cannot be made is no failure: the cover simply gets no "clip" entry and the deck
  // is made all the same.
  if (voice && MakeCoverClip(shown, making->Path(), clip, error))
    if (nlohmann::json* cover = Cover(deck)) (*cover)["clip"] = clip;
  // The order matters: the move is tried only once the deck file is written, so the deck appears
  // under its name complete.
  if (!WriteDeckFile(DeckFile(making->Path()), deck, error) || !making->MoveTo(folder, error)) return Fail(error);
  std::cout << name << ": made, with no cards yet; add them with kidcards-deck add " << name << " PICTURE\n";
  return 0;
}

int Add(const Places& places, const CardOptions& options) {
  std::string folder;
  if (!OwnDeckExists(places, options.deck, folder)) return NoSuchDeck(places, options.deck);
  nlohmann::json deck;
  std::string error;
  // Held from the read to the write; the check after it needs no lock.
  auto lock = DeckLock::Take(folder, error, places.lockWait);
  if (!lock) return Fail(error);
  if (!ReadDeckFile(DeckFile(folder), deck, error)) return Fail(error);
  // A reference into deck, so the card appended below is part of what WriteDeckFile saves. The
  // unchecked dereference relies on ReadDeckFile having accepted the file.
  nlohmann::json& cards = *Cards(deck);
  CardSource source;
  source.name = options.name.empty() ? CardNameFromFile(options.picture) : options.name;
  source.picture = options.picture;
  // Assigned only when given, so that CardSource's own initial question stands otherwise.
  if (!options.question.empty()) source.question = options.question;
  source.answerRecording = options.answerClip;
  source.questionRecording = options.questionClip;
  source.where = "card \"" + source.name + "\"";
  // Names of files the deck holds already, so the new card's files take others.
  std::vector<std::string> taken;
  std::error_code ec;
  // Stems are collected, so dog.png takes "dog" whatever extension the new file gets. If the
  // folder cannot be opened, the loop has nothing to visit and the list stays empty.
  for (const auto& entry : fs::directory_iterator(fs::path(folder) / "pictures", ec))
    taken.push_back(entry.path().stem().string());
  // The namespace is needed: this tool's own CardOptions, the type of the parameter, hides the one
  // MakeCard takes.
  decks::CardOptions make;
  make.voice = options.voice;
  nlohmann::json entry;
  std::vector<std::string> problems;
  // cards.size() is the index the new card will have once appended. On failure the command leaves
  // before the deck file is written.
  if (!MakeCard(source, folder, cards.size(), UniqueStem(source.name, taken), make, entry, problems)) {
    PrintProblems(problems);
    return Fail(options.deck + ": the card was not added");
  }
  cards.push_back(entry);
  // A cover without a picture takes the new card's; one that has a picture keeps it. The sprite is
  // copied, so setting the cover's scale leaves the card's own unchanged.
  if (nlohmann::json* cover = Cover(deck); cover && !cover->contains("picture")) {
    (*cover)["picture"] = entry["sprite"];
    (*cover)["picture"]["pixelsPerUnit"] = kCoverPixelsPerUnit;
  }
  if (!WriteDeckFile(DeckFile(folder), deck, error)) return Fail(error);
  lock.reset();
  return Report(places, DecksFolder(places.dataDir), options.deck);
}

int RemoveCard(const Places& places, const std::string& name, const std::string& card) {
  std::string folder;
  if (!OwnDeckExists(places, name, folder)) return NoSuchDeck(places, name);
  nlohmann::json deck;
  std::string error;
  auto lock = DeckLock::Take(folder, error, places.lockWait);
  if (!lock) return Fail(error);
  if (!ReadDeckFile(DeckFile(folder), deck, error)) return Fail(error);
  nlohmann::json& cards = *Cards(deck);
  // Finds the first card of that name, so of two cards with the same name one run removes the
  // earlier. The object test comes first because value() throws on any other kind of JSON.
  const auto it = std::find_if(cards.begin(), cards.end(), [&](const nlohmann::json& c) {
    return c.is_object() && c.value("cardName", "") == card;
  });
  if (it == cards.end()) return Fail(DeckFile(folder) + ": no card \"" + card + "\"; kidcards-deck list " + name +
                                     " shows the cards");
  cards.erase(it);
  if (!WriteDeckFile(DeckFile(folder), deck, error)) return Fail(error);
  lock.reset();
  // Said before the check, whose result is the exit code: a removal that worked still ends in 1 if
  // the game cannot play what is left.
  std::cout << name << ": card \"" << card << "\" removed\n";
  // The card's picture and clips stay: another card or the cover may show them.
  return Report(places, DecksFolder(places.dataDir), name);
}

int List(const Places& places, const std::string& name) {
  if (name.empty()) {
    for (const std::string& own : OwnDeckNames(places.dataDir)) {
      nlohmann::json deck;
      // The folder's name is the title until the cover gives another. A deck whose file cannot be
      // read is still listed, with that name and 0 cards.
      std::string error, title = own;
      std::size_t count = 0;
      if (ReadDeckFile(DeckFile(DeckFolder(places.dataDir, own)), deck, error)) {
        count = Cards(deck)->size();
        if (const nlohmann::json* cover = Cover(deck)) title = cover->value("title", own);
      }
      std::cout << own << "\t" << title << "\t" << count << " cards\n";
    }
    return 0;
  }
  std::string folder;
  if (!OwnDeckExists(places, name, folder)) return NoSuchDeck(places, name);
  nlohmann::json deck;
  std::string error;
  if (!ReadDeckFile(DeckFile(folder), deck, error)) return Fail(error);
  for (const nlohmann::json& card : *Cards(deck)) {
    // Each test guards the one after it, as indexing an empty array or calling value() on a
    // non-object would fail. A card without a usable first question gets an empty second column.
    const std::string question = card.contains("questions") && card["questions"].is_array() &&
                                         !card["questions"].empty() && card["questions"][0].is_object()
                                     ? card["questions"][0].value("question", "")
                                     : "";
    std::cout << card.value("cardName", "") << "\t" << question << "\n";
  }
  return 0;
}

int Remove(const Places& places, const std::string& name, bool yes) {
  std::string folder;
  if (!OwnDeckExists(places, name, folder)) return NoSuchDeck(places, name);
  if (!yes) {
    std::cout << "Delete the deck \"" << name << "\" with its pictures and sounds (" << folder << ")? [y/N] "
              << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    // Anything else keeps the deck, including "Y es", a bare Enter, or input that has ended, which
    // leaves answer empty.
    if (answer != "y" && answer != "Y" && answer != "yes") {
      std::cout << name << ": kept\n";
      return 1;
    }
  }
  std::string error;
  // Taken after the question is answered, so a prompt left open does not hold up other programs'
  // changes to the deck.
  const auto lock = DeckLock::Take(folder, error, places.lockWait);
  if (!lock) return Fail(error);
  // Out of the game's sight in one step, then removed; a kill meanwhile leaves a
  // hidden folder the next run clears.
  const fs::path going = fs::path(DecksFolder(places.dataDir)) / ("." + name + ".deleted");
  std::error_code ec;
  // A filled folder already under the hidden name would make the rename fail, so it goes first.
  // The rename then sets ec anew, and its result alone decides whether the deletion failed.
  fs::remove_all(going, ec);
  fs::rename(folder, going, ec);
  if (ec) return Fail(folder + ": cannot be deleted: " + ec.message());
  fs::remove_all(going, ec);
  std::cout << name << ": deleted\n";
  return 0;
}

int Check(const Places& places, const std::string& what) {
  std::string folder;
  // An own deck's name wins over a folder of the same name in the current directory.
  if (OwnDeckExists(places, what, folder)) return Report(places, DecksFolder(places.dataDir), what);
  // A folder holding deck.json, or the deck.json itself: checked where it is.
  std::error_code ec;
  fs::path path = fs::absolute(what, ec).lexically_normal();
  // A trailing slash leaves an empty last part: /photos/animals/ becomes /photos/animals, whose
  // filename() is then the deck's name.
  if (path.filename().empty()) path = path.parent_path();
  if (fs::is_regular_file(path, ec)) {
    if (path.filename() != kDeckFileName) return Fail(what + ": a deck's file is called " + std::string(kDeckFileName));
    path = path.parent_path();
  }
  if (!fs::is_regular_file(path / kDeckFileName, ec))
    return Fail(what + ": neither an own deck's name nor a folder holding " + std::string(kDeckFileName));
  // The check wants the parent and the name apart: /photos/animals is passed as /photos and
  // animals.
  return Report(places, path.parent_path().string(), path.filename().string());
}

int Export(const Places& places, const std::string& name, const std::string& file) {
  std::string folder;
  if (!OwnDeckExists(places, name, folder)) return NoSuchDeck(places, name);
  // An empty string means the pack was written.
  if (std::string problem = ExportDeck(folder, file); !problem.empty()) return Fail(problem);
  std::error_code ec;
  // Whole KiB, rounded down: 1500 bytes show as 1.
  std::cout << name << ": written to " << file << " (" << fs::file_size(file, ec) / 1024 << " KiB)\n";
  return 0;
}

int ImportPack(const Places& places, const std::string& file, const std::string& name) {
  PackImportRequest request;
  request.dataDir = places.dataDir;
  request.assetsDir = places.assetsDir;
  request.packFile = file;
  request.name = name;
  // Qualified because this function has the same name and would hide the library's.
  const PackImport imported = decks::ImportPack(request);
  PrintProblems(imported.problems);
  // The import brings its own report, so the deck is not checked again here; without success the
  // report is not looked at.
  return imported.ok ? Tell(imported.report, imported.name) : 1;
}

}  // namespace kc::deck_tool
