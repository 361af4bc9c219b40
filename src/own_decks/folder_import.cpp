/*
 * Makes an own deck from a folder of pictures. ImportFolder first settles the title, the name and
 * the target, then lists the cards to make from cards.csv and from PicturesIn, and stops there if
 * anything is wrong. Only then does it create a work folder, where a few threads make the cards,
 * each into its own slot. The finished cards go into the deck's JSON in list order, the first one
 * supplies the cover picture, and the work folder is moved to the target last. Problems end the
 * import, while warnings only travel with the result.
 */
#include "own_decks/folder_import.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "cards/playable_cards.h"
#include "own_decks/card_maker.h"
#include "own_decks/card_picture.h"
#include "own_decks/cards_csv.h"
#include "own_decks/deck_file.h"
#include "own_decks/deck_folder.h"
#include "own_decks/picture_files.h"
#include "own_decks/work_folder.h"
#include "platform/assets/asset_path.h"
#include "platform/core/file_io.h"

namespace kc::decks {

namespace fs = std::filesystem;

namespace {

// A file the CSV names, inside the folder being imported and not a link out of it;
// "" with `problem` set otherwise.
std::string FileInFolder(const std::string& folder, const std::string& name, const std::string& where,
                         std::string& problem) {
  // The name is checked before it is joined to the folder, since a name with .. or an absolute one
  // could lead elsewhere.
  if (!SafeRelativePath(name)) {
    problem = where + ": \"" + name + "\" is not a file name inside " + folder + "; write the name as it is there";
    return "";
  }
  const fs::path path = fs::path(folder) / name;
  std::error_code ec;
  // symlink_status describes a link itself, not its target, so even a link to a good picture is
  // found to be no regular file and is refused below.
  const fs::file_status status = fs::symlink_status(path, ec);
  if (!fs::exists(status)) {
    problem = where + ": \"" + name + "\" is not in " + folder + "; check the spelling or add the file";
    return "";
  }
  if (!fs::is_regular_file(status)) {
    problem = where + ": \"" + name + "\" is not a plain file (a link or a folder); copy the file itself there";
    return "";
  }
  return path.string();
}

// A line for each entry of the folder that is not named as a picture (PicturesIn
// reports those that are no plain file) nor a file the import uses otherwise
// (`used`), in a person's order.
std::vector<std::string> OtherFilesIn(const std::string& folder, const std::vector<std::string>& used) {
  std::vector<std::string> names;
  std::error_code ec;
  // Only the folder's own level is listed, without going into subfolders. If the folder cannot be
  // opened, the error code form gives an empty walk instead of an exception.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!IsPictureFileName(name) && std::find(used.begin(), used.end(), name) == used.end()) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), ComesBeforeForAPerson);
  std::vector<std::string> lines;
  for (const std::string& name : names) {
    const fs::path path = fs::path(folder) / name;
    const fs::file_status status = fs::symlink_status(path, ec);
    lines.push_back(path.string() + ": skipped: " +
                    (fs::is_regular_file(status)
                         ? std::string("not a picture (the cards are made of ") + kPictureKinds + " files)"
                         : std::string("not a plain file (a link or a folder)")));
  }
  return lines;
}

}  // namespace

// The names come back without the folder, so ImportFolder can compare them with the CSV's file
// column. Lines are added to leftOut after what it already holds, and then the whole list is
// sorted.
std::vector<std::string> PicturesIn(const std::string& folder, std::vector<std::string>* leftOut) {
  std::vector<std::string> pictures;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!IsPictureFileName(entry.path().filename().string())) continue;
    // is_regular_file alone would follow a link and accept it, hence the second test.
    if (entry.is_regular_file(ec) && !entry.is_symlink(ec)) {
      pictures.push_back(entry.path().filename().string());
    } else if (leftOut) {
      leftOut->push_back(entry.path().string() + ": not a plain file (a link, a folder or a pipe); it makes no card");
    }
  }
  std::sort(pictures.begin(), pictures.end(), ComesBeforeForAPerson);
  if (leftOut) std::sort(leftOut->begin(), leftOut->end(), ComesBeforeForAPerson);
  return pictures;
}

ImportResult ImportFolder(const ImportRequest& request) {
  ImportResult result;
  std::error_code ec;
  if (!fs::is_directory(request.folder, ec)) {
    result.problems.push_back(request.folder + ": not a folder; give the folder that holds the photos");
    return result;
  }
  // A path with a slash at the end has an empty last part, so for /home/photos/ the name is taken
  // from the parent path, giving photos as for /home/photos.
  const std::string folderName = fs::path(request.folder).lexically_normal().filename().string().empty()
                                     ? fs::path(request.folder).lexically_normal().parent_path().filename().string()
                                     : fs::path(request.folder).lexically_normal().filename().string();
  const std::string title = request.title.empty() ? folderName : request.title;
  if (const std::string why = TextProblem(title, kMaxTitleChars); !why.empty()) {
    result.problems.push_back((request.title.empty() ? request.folder + ": the folder's name, the deck's title, "
                                                     : std::string("the title ")) + why +
                              "; give a shorter one with --title");
    return result;
  }
  result.name = request.name.empty() ? NameFrom(title) : request.name;
  // The name is checked whether it was given or made from the title, before it becomes part of a
  // path.
  if (std::string problem = NameProblem(result.name, request.assetsDir); !problem.empty()) {
    result.problems.push_back(problem);
    return result;
  }
  const std::string target = DeckFolder(request.dataDir, result.name);
  // A link that leads nowhere also counts as taken, because the link itself is looked at.
  if (fs::exists(fs::symlink_status(target, ec))) {
    result.problems.push_back(target + ": a deck called \"" + result.name +
                              "\" exists already; choose another name with --name, or remove it first");
    return result;
  }

  // The cards: the CSV's rows in its order, then the pictures it does not name.
  std::vector<CardSource> sources;
  const std::string csvPath = (fs::path(request.folder) / "cards.csv").string();
  // These are the pictures that already have a card from the CSV; the listing below passes over
  // them so they do not get a second one.
  std::vector<std::string> named;
  std::vector<std::string> used{"cards.csv"};  // files that make no card of their own
  // The link itself is looked at, so a cards.csv that leads nowhere is reported and not treated as
  // absent.
  if (fs::exists(fs::symlink_status(csvPath, ec))) {
    // A folder, a pipe or a device in its place is refused before a byte is read.
    const FileRead read = ReadRegularFile(csvPath, kMaxCsvBytes);
    if (!read.Ok()) {
      result.problems.push_back(csvPath + ": cannot be read: " +
                                (read.status == FileRead::Status::Missing ? "a link that leads nowhere" : read.error));
      return result;
    }
    const CsvResult csv = ParseCardsCsv(read.bytes);
    // Problems in the CSV do not stop here: the rows that were read are still checked, so one run
    // reports as much as it can.
    for (const std::string& p : csv.problems) result.problems.push_back(csvPath + " " + p);
    for (const CsvCard& row : csv.cards) {
      const std::string where = csvPath + " line " + std::to_string(row.line);
      CardSource source;
      source.where = where;
      // One problem per row: once a file of the row is refused, its remaining files are not looked
      // up.
      std::string problem;
      source.picture = FileInFolder(request.folder, row.file, where, problem);
      source.name = row.name.empty() ? CardNameFromFile(row.file) : row.name;
      if (!row.question.empty()) source.question = row.question;
      if (!row.answerClip.empty() && problem.empty())
        source.answerRecording = FileInFolder(request.folder, row.answerClip, where, problem);
      if (!row.questionClip.empty() && problem.empty())
        source.questionRecording = FileInFolder(request.folder, row.questionClip, where, problem);
      if (!problem.empty()) {
        result.problems.push_back(problem);
        continue;
      }
      named.push_back(row.file);
      for (const std::string* file : {&row.answerClip, &row.questionClip})
        if (!file->empty()) used.push_back(*file);
      sources.push_back(source);
    }
  }
  for (const std::string& picture : PicturesIn(request.folder, &result.warnings)) {
    // If the CSV names b.jpg and the folder holds a.jpg, b.jpg and c.jpg, the cards come in the
    // order b, a, c.
    if (std::find(named.begin(), named.end(), picture) != named.end()) continue;
    CardSource source;
    source.name = CardNameFromFile(picture);
    source.picture = (fs::path(request.folder) / picture).string();
    sources.push_back(source);
  }
  for (const std::string& line : OtherFilesIn(request.folder, used)) result.warnings.push_back(line);
  // This is reported only when nothing else is wrong; after a refused CSV row, an empty list does
  // not mean the folder has no pictures.
  if (sources.empty() && result.problems.empty())
    result.problems.push_back(request.folder + ": no pictures (" + kPictureKinds + ") to make cards of");
  if (!result.problems.empty()) return result;

  std::string problem;
  std::optional<WorkFolder> making = WorkFolder::Make(DecksFolder(request.dataDir), result.name, problem);
  if (!making) {
    result.problems.push_back(problem);
    return result;
  }
  const std::string& partial = making->Path();
  nlohmann::json deck = NewDeck(result.name, title);
  nlohmann::json& cards = *Cards(deck);
  std::vector<std::string> taken, stems;
  // The stems are chosen one after another before any thread starts, so they do not depend on
  // which card is finished first. Each stem has the same index as its source.
  for (const CardSource& source : sources) stems.push_back(UniqueStem(source.name, taken));
  CardOptions options;
  options.voice = request.voice;
  // Photos are large: a few cards at a time, each on its own thread.
  std::vector<nlohmann::json> entries(sources.size());
  std::vector<std::vector<std::string>> problems(sources.size());
  std::atomic<std::size_t> next{0}, done{0};
  std::mutex reporting;
  auto work = [&] {
    // Adding to the atomic counter gives each index to one thread only; a thread stops when its
    // index is past the end.
    for (std::size_t i; (i = next++) < sources.size();) {
      MakeCard(sources[i], partial, i, stems[i], options, entries[i], problems[i]);
      // The callback may run on any of the worker threads, but the lock lets in one at a time.
      // Counting up under the same lock makes the numbers it gets rise in order. It is called for
      // failed cards too.
      const std::lock_guard<std::mutex> lock(reporting);
      if (request.progress) request.progress(++done, sources.size(), fs::path(sources[i].picture).filename().string());
    }
  };
  // hardware_concurrency may return 0, which the outer max turns into 1. With 8 cores, 3 pictures
  // get 3 workers and 200 pictures get 4.
  const unsigned workers = std::max(1u, std::min({std::thread::hardware_concurrency(), 4u,
                                                  static_cast<unsigned>(sources.size())}));
  std::vector<std::thread> threads;
  // Counting starts at 1 because the calling thread does a share of the work itself.
  for (unsigned t = 1; t < workers; ++t) threads.emplace_back(work);
  work();
  // The slots may be read only after every thread has ended.
  for (std::thread& t : threads) t.join();
  // A card that cannot be made is left out and the others go on, unless asked to be strict.
  for (std::size_t i = 0; i < sources.size(); ++i) {
    // An empty problem list is the sign that the card was made; only then is its entry used.
    if (problems[i].empty()) cards.push_back(entries[i]);
    for (const std::string& line : problems[i])
      (request.strict ? result.problems : result.warnings).push_back(line + (request.strict ? "" : "; skipped"));
  }
  if (result.problems.empty() && cards.empty())
    result.problems.push_back(request.folder + ": not one of its pictures could be made into a card");
  if (!result.problems.empty()) return result;
  nlohmann::json& cover = *Cover(deck);
  // cards cannot be empty here, as that case has returned above. The sprite is copied, so setting
  // pixelsPerUnit on the cover leaves the first card's own picture unchanged.
  cover["picture"] = cards.front()["sprite"];
  cover["picture"]["pixelsPerUnit"] = kCoverPixelsPerUnit;
  std::string clip, error;
  // A cover clip that cannot be made does not end the import; the cover is then left without this
  // clip.
  if (request.voice && MakeCoverClip(title, partial, clip, error)) cover["clip"] = clip;
  // deck.json must be written before the move, so that the folder appears under its final name
  // only when complete. If the write fails, the move is not tried.
  if (!WriteDeckFile((fs::path(partial) / kDeckFileName).string(), deck, error) || !making->MoveTo(target, error)) {
    result.problems.push_back(error);
    return result;
  }
  result.made = true;
  return result;
}

}  // namespace kc::decks
