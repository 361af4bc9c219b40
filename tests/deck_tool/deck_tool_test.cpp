// kidcards-deck from a parent's side: a folder of photos becomes a deck the game
// shows and plays, passed on as one file; bad photos, recordings and CSV rows are
// refused with a line that says what to mend.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <cstring>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>
#include <zip.h>

#include "own_decks/deck_lock.h"
#include "own_decks/heic_fixture.h"
#include "support/case_name.h"
#include "support/deck_media_fixture.h"
#include "support/own_deck_folders.h"
#include "support/picture_file.h"

namespace kc {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Makes one shell word of any text. Inside single quotes the shell takes every character as it
// stands except the quote itself, so each quote closes the word, adds an escaped quote and opens
// it again: it's becomes 'it'\''s'. An empty text becomes '' and is still passed as an argument.
std::string ShellQuoted(const std::string& s) {
  std::string quoted = "'";
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// What a finished command left. The two streams are merged because the tests look for a message
// without minding which stream carried it.
struct RunResult {
  // Stays -1 for a command that did not exit by itself; real exit codes are 0 to 255, so the two
  // cannot be confused.
  int code = -1;
  std::string output;  // standard output and error together
};

// Runs shell text and blocks until it ends. The command is not quoted here, so callers quote every
// path and free text themselves. A non-empty input reaches the command as one line on its standard
// input; an empty one means no pipe, not an empty line.
RunResult RunCommand(const std::string& command, const std::string& input = "") {
  RunResult result;
  // The command comes last in the pipeline, so the exit status is the command's and not that of
  // printf, and the 2>&1 at the end applies to the command too.
  const std::string full = (input.empty() ? "" : "printf '%s\\n' " + ShellQuoted(input) + " | ") + command + " 2>&1";
  FILE* pipe = popen(full.c_str(), "r");
  std::array<char, 4096> buffer;
  // Reads to the end of the output before pclose waits for the exit; a child that writes more than
  // the pipe holds would otherwise block. Appending by length keeps zero bytes in the output.
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) result.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  // A command killed by a signal gives -1, or 128 plus the signal's number where the shell reports
  // it, so a crash cannot pass for the 0 or 1 the tests expect.
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// By the measure CentreOf uses, the closest two of these, red and yellow, are 10 + 200 + 0 = 210
// apart. With its limit of 60, no pixel can count for two colours; keep new colours more than 120
// apart.
constexpr test::Rgb kRed{230, 20, 20}, kBlue{20, 20, 230}, kGreen{20, 200, 20}, kYellow{240, 220, 20};

class DeckToolTest : public test::OwnDeckFolderTest {
 protected:
  DeckToolTest() : OwnDeckFolderTest("photos") {}

  // Runs the tool on the fixture's current data folder. The folder is read at each call, so a test
  // that assigns `data` sends its later calls elsewhere. The arguments are pasted in as shell
  // text, which lets one string carry several of them.
  RunResult Tool(const std::string& arguments, const std::string& input = "") {
    return RunCommand(ShellQuoted(KC_DECK_TOOL) + " --data-dir " + ShellQuoted(data.string()) + " --assets " +
                   ShellQuoted(KC_ASSETS_DIR) + " " + arguments,
               input);
  }
  // A photo of one colour: both parts of the split picture are given the same one, so a test can
  // recognise the card by colour alone.
  void Photo(const std::string& name, test::Rgb colour) {
    test::WriteJpeg(media / name, 120, 90, test::SplitPicture(120, 90, 1.0, colour, colour));
  }
};

// The events of a trace file that play a clip, by clip name.
std::vector<std::string> PlayedClips(const fs::path& trace) {
  std::vector<std::string> clips;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    // With exceptions turned off, a line that is not JSON gives a discarded value, which is no
    // object, so it is passed over instead of ending the test.
    const json e = json::parse(line, nullptr, false);
    if (e.is_object() && e.value("ev", "") == "play") clips.push_back(e.value("clip", ""));
  }
  return clips;
}

// Reads a whole folder into memory, keyed by the path below it, so that two copies in different
// places compare equal when they hold the same files with the same bytes. Empty folders leave no
// trace in the result.
std::map<std::string, std::string> FilesOf(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = test::ReadBytes(entry.path());
  return files;
}

// The mean position of the matching pixels, in pixels from the top left. With a count of 0 the
// position stays at 0, 0 and means nothing, so look at the count first.
struct Centre {
  double x = 0, y = 0;
  long count = 0;
};

// Where the screenshot's pixels close to `colour` are, on average.
Centre CentreOf(const fs::path& png, test::Rgb colour) {
  const test::Picture shot = test::ReadPicture(png);
  Centre c;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const unsigned char* p = shot.At(x, y);
      // Adds up the differences of the three channels, which leaves room for JPEG loss and
      // scaling: (215, 30, 35) is 15 + 10 + 15 = 40 from kRed and counts, while kBlue is 420 away
      // and does not.
      if (std::abs(p[0] - colour.r) + std::abs(p[1] - colour.g) + std::abs(p[2] - colour.b) > 60) continue;
      c.x += x;
      c.y += y;
      ++c.count;
    }
  // Until here x and y hold sums; the check keeps a colour that was not found from dividing by
  // zero.
  if (c.count) c.x /= c.count, c.y /= c.count;
  return c;
}

// Follows one deck all the way: import, check, list, a scripted game without a window, export, and
// import into a second data folder. Each step works on what the one before left, so the ASSERT
// lines stop the test where going on would only add misleading failures.
TEST_F(DeckToolTest, APhotoFolderBecomesADeckTheGamePlaysAndAPackGivesTheSameDeck) {
  // A phone photo taken sideways: stored wide, red on its left, with the EXIF tag
  // that says "turn right to show"; upright, the red is on top.
  test::WriteJpeg(media / "IMG_0001.jpg", 400, 300, test::SplitPicture(400, 300, 0.5, kRed, kBlue), 6);
  // This photo has no row in cards.csv, so it tests the card made from the file alone.
  Photo("Grandma.jpg", kGreen);
  Photo("our_dog.jpg", kYellow);
  test::WriteToneWav(media / "rex.wav", 44100, 0.5, 0.4, 0.5, 0.05);
  test::WriteBytes(media / "cards.csv",
                   "file,name,question,answer clip\n"
                   "IMG_0001.jpg,Tower,What is this?,\n"
                   "our_dog.jpg,Rex,Who is this?,rex.wav\n");

  const RunResult made = Tool("import " + ShellQuoted(media.string()) + " --name family --title 'Our family'");
  ASSERT_EQ(made.code, 0) << made.output;
  EXPECT_NE(made.output.find("family: 3 of 3 cards can be played"), std::string::npos) << made.output;
  const RunResult checked = Tool("check family");
  EXPECT_EQ(checked.code, 0) << checked.output;
  EXPECT_EQ(Tool("list").output, "family\tOur family\t3 cards\n");
  // Rows of the CSV come first, in their order, and photos without a row follow. Grandma takes its
  // name from the file and gets the standard question.
  EXPECT_EQ(Tool("list family").output, "Tower\tWhat is this?\nRex\tWho is this?\nGrandma\tWhat is this?\n");

  // The board shows the deck's tile (named after the deck) on its second page, after
  // the fifteen shipped decks; the first card is the
  // sideways photo, its question and answer spoken by the offline voice; the next
  // card's answer is the recording.
  const fs::path script = dir.Path() / "script.txt", trace = dir.Path() / "trace.jsonl",
                 shot = dir.Path() / "card.png";
  // The first tap on the card comes at 15.0 and the screenshot at 14.9, so the picture shows the
  // card before it is touched; move one and the other must follow. The quit at the end matters as
  // well, since RunCommand waits for the game to exit.
  test::WriteBytes(script,
                   "6.0 tap-object btnStart\n9.5 tap-object buttonNext\n10.0 tap-object family\n"
                   "15.0 tap-object emptyCard\n"
                   "17.0 tap-object buttonNext\n21.5 tap-object emptyCard\n23 quit\n");
  // The game gets the same data folder as the tool, which is how it comes to show the imported
  // deck.
  const RunResult game = RunCommand(ShellQuoted(KC_EXECUTABLE) + " --headless --assets " + ShellQuoted(KC_ASSETS_DIR) +
                             " --data-dir " + ShellQuoted(data.string()) + " --script " +
                             ShellQuoted(script.string()) + " --trace " + ShellQuoted(trace.string()) +
                             " --screenshot 14.9:" + ShellQuoted(shot.string()));
  ASSERT_EQ(game.code, 0) << game.output;
  const std::vector<std::string> played = PlayedClips(trace);
  // Looks only for whether a clip was played, not when or how often, so other sounds of the game
  // do not disturb the test.
  auto playedClip = [&](const char* clip) { return std::find(played.begin(), played.end(), clip) != played.end(); };
  EXPECT_TRUE(playedClip("cover")) << "the deck's spoken title";
  EXPECT_TRUE(playedClip("tower_question"));
  EXPECT_TRUE(playedClip("tower_answer"));
  EXPECT_TRUE(playedClip("rex_question"));
  EXPECT_TRUE(playedClip("rex_answer")) << "the recording";

  const Centre red = CentreOf(shot, kRed), blue = CentreOf(shot, kBlue);
  // Checked before the positions are compared, because the centre of a few stray pixels, or of
  // none, would say nothing about the photo.
  ASSERT_GT(red.count, 5000) << "the photo is on the card";
  ASSERT_GT(blue.count, 5000);
  // Screenshot rows count downwards, so a smaller y is higher up. If the EXIF turn were ignored,
  // red would lie left of blue: the heights would be about equal and the x values far apart, and
  // both this check and the next would fail.
  EXPECT_LT(red.y + 100, blue.y) << "red above blue: the photo stands upright";
  EXPECT_NEAR(red.x, blue.x, 20);

  // Passed on: exported, then imported into another family's empty data folder.
  const fs::path pack = dir.Path() / "family.zip";
  const RunResult exported = Tool("export family " + ShellQuoted(pack.string()));
  ASSERT_EQ(exported.code, 0) << exported.output;
  // Keeps the first folder for the comparison, because the next line points Tool at the second
  // one.
  const fs::path own = data;
  data = dir.Path() / "other-family";
  const RunResult unpacked = Tool("import-pack " + ShellQuoted(pack.string()));
  ASSERT_EQ(unpacked.code, 0) << unpacked.output;
  EXPECT_EQ(FilesOf(data / "decks" / "family"), FilesOf(own / "decks" / "family"));
  // Twice is refused: the name is taken.
  const RunResult again = Tool("import-pack " + ShellQuoted(pack.string()));
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.output.find("a deck called \"family\" exists already"), std::string::npos) << again.output;
}

// One folder that import must refuse as a whole.
struct BadFolder {
  const char* label;
  std::map<std::string, std::string> files;  // besides one good photo, cat.jpg
  // Added at the end of the import command as shell text; empty when the files alone cause the
  // refusal.
  const char* arguments;
  const char* problem;  // a part of the line naming the file and what to do
};

// Joins the tool fixture with the table, so every row runs in a test of its own.
class DeckToolRefusalTest : public DeckToolTest, public ::testing::WithParamInterface<BadFolder> {};

// The good photo would make a deck on its own, so the refusal can only come from what the case
// adds. The listing at the end shows that nothing was kept of the photo that was fine.
TEST_P(DeckToolRefusalTest, MakesNoDeckAndSaysWhy) {
  Photo("cat.jpg", kGreen);
  for (const auto& [name, bytes] : GetParam().files) test::WriteBytes(media / name, bytes);
  const RunResult r = Tool("import " + ShellQuoted(media.string()) + " --no-voice " + GetParam().arguments);
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find(GetParam().problem), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("no deck was made"), std::string::npos) << r.output;
  EXPECT_TRUE(Tool("list").output.empty()) << "no deck is left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Imports, DeckToolRefusalTest,
    ::testing::Values(
        BadFolder{"NotAPictureWhenStrict", {{"dog.jpg", "this is a shopping list"}}, "--strict",
                  "dog.jpg is not a picture this tool can read; use a PNG, JPEG or HEIC file"},
        BadFolder{"CsvMissingFile", {{"cards.csv", "file,name\ncat.jpg,Cat\nmissing.jpg,Dog\n"}}, "",
                  "cards.csv line 3: \"missing.jpg\" is not in "},
        BadFolder{"CsvEmptyName", {{"cards.csv", "file,name\ncat.jpg,\n"}}, "",
                  "cards.csv line 2: the name of \"cat.jpg\" is empty"},
        BadFolder{"CsvBadEncoding", {{"cards.csv", "file,name\ncat.jpg,Gro\xDF" "e Katze\n"}}, "",
                  "cards.csv line 1: the file is not UTF-8 text"},
        BadFolder{"CsvPathOutOfTheFolder", {{"cards.csv", "file\n../cat.jpg\n"}}, "",
                  "cards.csv line 2: \"../cat.jpg\" is not a file name inside"},
        BadFolder{"BuiltInName", {}, "--name animals",
                  "a built-in deck is called \"animals\"; choose another name with --name"}),
    [](const auto& info) { return std::string(info.param.label); });

// A folder from an iPhone: its HEIC photo is a card, an unreadable photo and a
// file that is no picture are each named with the reason, and the deck is made.
TEST_F(DeckToolTest, AnImportSkipsWhatItCannotUseNamingEachAndMakesTheRest) {
  Photo("cat.jpg", kGreen);
  // The PNG is only the source for the HEIC file and is removed again, or it would become a card
  // of its own.
  test::WritePng(media / "dog.png", 64, 64, test::SplitPicture(64, 64, 1.0, kBlue, kBlue));
  test::WriteHeicFromPng(media / "dog.png", media / "IMG_0001.HEIC");
  fs::remove(media / "dog.png");
  test::WriteBytes(media / "notes.jpg", "this is a shopping list");
  test::WriteBytes(media / "IMG_0002.MOV", "a film");
  // Without --strict an unusable file costs only its own card, so the exit code is 0 although two
  // files are skipped.
  const RunResult r = Tool("import " + ShellQuoted(media.string()) + " --no-voice");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find((media / "notes.jpg").string() + " is not a picture this tool can read; use a PNG, JPEG "
                                                           "or HEIC file; skipped"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find((media / "IMG_0002.MOV").string() + ": skipped: not a picture"), std::string::npos)
      << r.output;
  // No --name was given, so the deck is called photos. The card's name comes from IMG_0001.HEIC
  // with the underscore turned into a space.
  const RunResult list = Tool("list photos");
  EXPECT_NE(list.output.find("IMG 0001"), std::string::npos) << list.output;
  EXPECT_NE(list.output.find("cat"), std::string::npos) << list.output;
}

// A recording named in cards.csv is treated more strictly than a stray photo: even without
// --strict, one that cannot be read ends the import, and the message gives both the row and the
// file.
TEST_F(DeckToolTest, ARecordingThatIsNoSoundIsNamedAndNoDeckIsMade) {
  Photo("cat.jpg", kGreen);
  test::WriteBytes(media / "cards.csv", "file,answer clip\ncat.jpg,meow.wav\n");
  test::WriteBytes(media / "meow.wav", "not a recording");
  const RunResult r = Tool("import " + ShellQuoted(media.string()) + " --no-voice");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("cards.csv line 2: " + (media / "meow.wav").string() + " is not a sound this tool can read"),
            std::string::npos)
      << r.output;
  EXPECT_TRUE(Tool("list").output.empty());
}

TEST_F(DeckToolTest, AHostilePackAddsNoDeckAndLeavesNothingBehind) {
  const fs::path pack = dir.Path() / "pack.zip";
  int code = 0;
  zip_t* zip = zip_open(pack.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr);
  // Static, because libzip reads the buffer only when zip_close writes the archive. The last
  // argument, 0, tells libzip not to free it, and the size leaves out the closing zero byte.
  static const char kDeck[] = "{\"name\": \"evil\"}";
  zip_file_add(zip, "deck.json", zip_source_buffer(zip, kDeck, sizeof kDeck - 1, 0), 0);
  // Two steps up from a deck's folder in decks/ is the data folder itself, so the checks below
  // look there and one level higher.
  zip_file_add(zip, "../../escaped.txt", zip_source_buffer(zip, kDeck, sizeof kDeck - 1, 0), 0);
  ASSERT_EQ(zip_close(zip), 0);

  const RunResult r = Tool("import-pack " + ShellQuoted(pack.string()));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find(pack.string() + ": entry \"../../escaped.txt\" would be written outside the deck's folder"),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(dir.Path() / "escaped.txt"));
  EXPECT_FALSE(fs::exists(data / "escaped.txt"));
  // Both outcomes are right: the tool may refuse before it makes decks/ at all, or make it and
  // leave it empty.
  EXPECT_TRUE(!fs::exists(data / "decks") || fs::is_empty(data / "decks")) << "no deck, no half-unpacked folder";
}

TEST_F(DeckToolTest, CardsAreAddedAndRemovedAndADeckIsRemovedOnlyWhenConfirmed) {
  Photo("cat.jpg", kGreen);
  ASSERT_EQ(Tool("new pets --title Pets").code, 0);
  // A deck may be made without cards, but check reports it as not playable.
  EXPECT_EQ(Tool("check pets").code, 1) << "no cards yet";
  const RunResult added = Tool("add pets " + ShellQuoted((media / "cat.jpg").string()) +
                               " --card-name Cat --question 'Who says meow?' --no-voice");
  ASSERT_EQ(added.code, 0) << added.output;
  EXPECT_EQ(Tool("list pets").output, "Cat\tWho says meow?\n");
  // check also takes a path, either to the deck.json, as here, or to the deck's folder, as below.
  EXPECT_EQ(Tool("check " + ShellQuoted((data / "decks" / "pets" / "deck.json").string())).code, 0);
  // A deck folder anywhere is checked where it is.
  fs::create_directories(dir.Path() / "elsewhere");
  fs::copy(data / "decks" / "pets", dir.Path() / "elsewhere" / "pets", fs::copy_options::recursive);
  EXPECT_EQ(Tool("check " + ShellQuoted((dir.Path() / "elsewhere" / "pets").string())).code, 0);

  // The exit code is 1 although the card is taken out, as the empty list below shows: it tells
  // that the deck left behind cannot be played. Code 1 alone therefore does not mean that nothing
  // changed.
  const RunResult removed = Tool("remove-card pets Cat");
  EXPECT_EQ(removed.code, 1) << "a deck without cards cannot be played: " << removed.output;
  EXPECT_EQ(Tool("list pets").output, "");
  EXPECT_EQ(Tool("remove-card pets Dog").code, 1);

  // The n is the answer to the tool's question, sent through its standard input; --yes below needs
  // no answer.
  EXPECT_EQ(Tool("remove pets", "n").code, 1);
  EXPECT_TRUE(fs::exists(data / "decks" / "pets" / "deck.json")) << "kept when not confirmed";
  EXPECT_EQ(Tool("remove pets --yes").code, 0);
  EXPECT_FALSE(fs::exists(data / "decks" / "pets"));
}

// ---- Damaged and hostile input: one line naming the file, exit 1, nothing left -------

// The hidden folders of the data folder's decks/: work in progress a failed or
// killed run would leave.
std::vector<std::string> HiddenIn(const fs::path& decks) {
  std::vector<std::string> hidden;
  // With an error code a missing decks/ gives an empty range instead of an exception, and so an
  // empty result.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(decks, ec))
    if (entry.path().filename().string().front() == '.') hidden.push_back(entry.path().filename().string());
  return hidden;
}

// A zip of the given entries, a name ending in '/' a folder.
void WritePack(const fs::path& pack, const std::vector<std::pair<std::string, std::string>>& entries) {
  int code = 0;
  zip_t* zip = zip_open(pack.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, bytes] : entries) {
    if (name.back() == '/') {
      zip_dir_add(zip, name.c_str(), 0);
      continue;
    }
    // libzip reads the bytes only in zip_close, after this loop, so each entry gets its own copy;
    // the 1 below hands it over for libzip to free. The extra byte keeps an empty entry from
    // asking malloc for nothing, which may return null.
    char* copy = static_cast<char*>(malloc(bytes.size() + 1));
    memcpy(copy, bytes.data(), bytes.size());
    zip_file_add(zip, name.c_str(), zip_source_buffer(zip, copy, bytes.size(), 1), 0);
  }
  // The archive is written here, so a pack is complete only once this has succeeded.
  ASSERT_EQ(zip_close(zip), 0);
}

// Balanced arrays inside each other: Nested(2) is [[]]. The text is valid JSON at any depth, so
// only the depth can be the reason for refusing it.
std::string Nested(int levels) { return std::string(static_cast<std::size_t>(levels), '[') + std::string(static_cast<std::size_t>(levels), ']'); }

// One fault and the message it must give. Both parts are functions because the paths in them exist
// only once the fixture has made its folders.
struct FaultCase {
  const char* name;
  // Makes the fault in the photo folder or the pack and returns the tool's arguments.
  std::function<std::string(const fs::path& media, const fs::path& pack)> make;
  std::function<std::string(const fs::path& media, const fs::path& pack)> line;  // a part of the line
};

class DeckToolFaultTest : public DeckToolTest, public ::testing::WithParamInterface<FaultCase> {};

// The photo is written before the fault is made, since one case copies its bytes and the folder
// imports need a card that would work. The checks after the run are the same for imports of
// folders and of packs.
TEST_P(DeckToolFaultTest, EndsWithALineNamingTheFileAndLeavesNothing) {
  Photo("cat.jpg", kGreen);
  const fs::path pack = dir.Path() / "pack.zip";
  const std::string arguments = GetParam().make(media, pack);
  const RunResult r = Tool(arguments);
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find(GetParam().line(media, pack)), std::string::npos) << r.output;
  // An exception nobody catches makes the C++ runtime print this word; the tool must end through
  // its own message instead.
  EXPECT_EQ(r.output.find("terminate"), std::string::npos) << r.output;
  EXPECT_TRUE(Tool("list").output.empty()) << "no deck was made";
  EXPECT_EQ(HiddenIn(data / "decks"), std::vector<std::string>{}) << "no half-made folder is left";
}

const FaultCase kFaultCases[] = {
    {"PhotoNameNotUtf8",
     [](const fs::path& media, const fs::path&) {
       // The bytes are those of a good photo, so the file's name is the only thing wrong with it.
       test::WriteBytes(media / "gro\xDF.jpg", test::ReadBytes(media / "cat.jpg"));
       // Strict: without it the card is skipped with the same line and the others made.
       return "import " + ShellQuoted(media.string()) + " --no-voice --strict";
     },
     [](const fs::path& media, const fs::path&) {
       return (media / "gro\xDF.jpg").string() + ": the card's name is not UTF-8 text";
     }},
    {"CsvIsAFolder",
     [](const fs::path& media, const fs::path&) {
       fs::create_directories(media / "cards.csv");
       return "import " + ShellQuoted(media.string()) + " --no-voice";
     },
     [](const fs::path& media, const fs::path&) {
       return (media / "cards.csv").string() + ": cannot be read: is a folder, not a file";
     }},
    {"CsvIsEndless",
     [](const fs::path& media, const fs::path&) {
       // Reading this file would never come to an end, so the tool has to look at the kind of file
       // before it reads; a limit on time or size would give another message.
       fs::create_symlink("/dev/zero", media / "cards.csv");
       return "import " + ShellQuoted(media.string()) + " --no-voice";
     },
     [](const fs::path& media, const fs::path&) {
       return (media / "cards.csv").string() + ": cannot be read: not a regular file";
     }},
    {"PackDeckFileIsAFolder",
     [](const fs::path&, const fs::path& pack) {
       // WritePack makes a folder of the name with the slash at its end. The picture keeps the
       // pack from being empty.
       WritePack(pack, {{"deck.json/", ""}, {"pictures/cat.png", "x"}});
       return "import-pack " + ShellQuoted(pack.string());
     },
     [](const fs::path&, const fs::path& pack) {
       return pack.string() + ": entry \"deck.json/\" is a folder where the deck's file belongs";
     }},
    {"PackDeckNestedThousandsDeep",
     [](const fs::path&, const fs::path& pack) {
       WritePack(pack, {{"deck.json", R"({"name": "deep", "components": [{"type": "scr_level", "entries": [)" +
                                          Nested(3000) + "]}]}"}});
       return "import-pack " + ShellQuoted(pack.string());
     },
     [](const fs::path&, const fs::path& pack) {
       return pack.string() + ": deck.json:1:";  // the line and column, then the depth
     }},
    {"QuestionTooLong",
     [](const fs::path& media, const fs::path&) {
       test::WriteBytes(media / "cards.csv", "file,question\ncat.jpg," + std::string(100000, 'a') + "\n");
       return "import " + ShellQuoted(media.string()) + " --no-voice";
     },
     [](const fs::path& media, const fs::path&) {
       return (media / "cards.csv").string() +
              " line 2: the card's question is 100000 characters long; at most 120 fit";
     }},
    {"NameWithAControlCharacter",
     [](const fs::path& media, const fs::path&) {
       // The zero byte is added as a single character, because a string built from a literal would
       // end at it and lose the rest of the row.
       test::WriteBytes(media / "cards.csv", std::string("file,name\ncat.jpg,\"Ca") + '\0' + "t\"\n");
       return "import " + ShellQuoted(media.string()) + " --no-voice";
     },
     [](const fs::path& media, const fs::path&) {
       return (media / "cards.csv").string() + " line 2: the card's name holds a control character";
     }},
};

INSTANTIATE_TEST_SUITE_P(Faults, DeckToolFaultTest, ::testing::ValuesIn(kFaultCases), test::CaseName{});

TEST_F(DeckToolTest, PicturesThatAreNoPlainFileAreNamedAndLeftOut) {
  Photo("cat.jpg", kGreen);
  fs::create_directories(media / "folder.jpg");
  // The link leads to a good photo, so it is left out for being a link and not for what it shows.
  fs::create_symlink(media / "cat.jpg", media / "link.png");
  const RunResult r = Tool("import " + ShellQuoted(media.string()) + " --no-voice --name pets");
  ASSERT_EQ(r.code, 0) << r.output;
  for (const char* name : {"folder.jpg", "link.png"})
    EXPECT_NE(r.output.find((media / name).string() + ": not a plain file (a link, a folder or a pipe); it makes no card"),
              std::string::npos)
        << r.output;
  // One card only: had the link been followed, the same photo would be in the deck twice.
  EXPECT_EQ(Tool("list pets").output, "cat\tWhat is this?\n");
}

TEST_F(DeckToolTest, TextsACardCannotShowAreRefusedWithTheFieldNamed) {
  Photo("cat.jpg", kGreen);
  ASSERT_EQ(Tool("new pets --no-voice").code, 0);
  const std::string cat = ShellQuoted((media / "cat.jpg").string());
  // Each case breaks a single limit, and 41 is one more than the 40 allowed, so the limit is
  // tested right at its edge.
  const struct {
    std::string arguments, line;
  } cases[] = {
      {"--card-name " + ShellQuoted(std::string(41, 'n')), "the card's name is 41 characters long; at most 40 fit"},
      {"--card-name " + ShellQuoted("Ca\tt"), "the card's name holds a control character"},
      {"--question " + ShellQuoted(std::string(100000, 'q')), "the card's question is 100000 characters long"},
  };
  for (const auto& c : cases) {
    const RunResult r = Tool("add pets " + cat + " --no-voice " + c.arguments);
    EXPECT_EQ(r.code, 1) << c.line;
    EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
  }
  EXPECT_EQ(Tool("list pets").output, "") << "no card was added";
  // The longest that fit are taken.
  EXPECT_EQ(Tool("add pets " + cat + " --no-voice --card-name " + ShellQuoted(std::string(40, 'n')) + " --question " +
                 ShellQuoted(std::string(120, 'q')))
                .code,
            0);
  const RunResult title = Tool("new other --no-voice --title " + ShellQuoted(std::string(41, 't')));
  EXPECT_EQ(title.code, 1);
  EXPECT_NE(title.output.find("the title is 41 characters long; at most 40 fit"), std::string::npos) << title.output;
}

TEST_F(DeckToolTest, WorkLeftByAKilledRunGoesOnTheNextRunButNotWorkStillGoingOn) {
  const fs::path decks = data / "decks";
  // A killed import: its lock went with it.
  fs::create_directories(decks / ".pets-a1b2c3.partial" / "pictures");
  // The lock file is there but nobody holds it. It is the held lock that protects a folder, not
  // the file.
  test::WriteBytes(decks / ".pets-a1b2c3.partial" / ".lock", "");
  // A killed delete.
  fs::create_directories(decks / ".old.deleted");
  // A killed import of an older tool, without a lock, long ago; and one of a moment ago,
  // which may still be taking its lock.
  fs::create_directories(decks / ".older.partial");
  // Without a lock only the age can tell an abandoned folder from one just begun, so this one is
  // made an hour old while .starting keeps the present time.
  fs::last_write_time(decks / ".older.partial", fs::file_time_type::clock::now() - std::chrono::hours(1));
  fs::create_directories(decks / ".starting-g7h8i9.partial");
  // An import still going on: its maker holds the lock.
  fs::create_directories(decks / ".busy-d4e5f6.partial");
  std::string problem;
  // Stays in scope to the end of the test, so the lock is still held while the tool runs.
  const auto held = decks::DeckLock::Take((decks / ".busy-d4e5f6.partial").string(), problem);
  ASSERT_TRUE(held) << problem;

  // Even a command that only reads clears away the leftovers.
  EXPECT_EQ(Tool("list").code, 0);
  std::vector<std::string> left = HiddenIn(decks);
  // A directory gives its entries in no fixed order, so they are sorted before the comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".busy-d4e5f6.partial", ".starting-g7h8i9.partial"}));
}

TEST_F(DeckToolTest, TwoAddsAtOnceBothKeepTheirCard) {
  Photo("cat.jpg", kGreen);
  Photo("dog.jpg", kBlue);
  ASSERT_EQ(Tool("new pets --no-voice").code, 0);
  // Written out here because Tool waits for its command to end and so could not start two at once.
  const std::string add = ShellQuoted(KC_DECK_TOOL) + " --data-dir " + ShellQuoted(data.string()) + " --assets " +
                          ShellQuoted(KC_ASSETS_DIR) + " add pets --no-voice ";
  // Both start together; the later one waits for the other's save.
  const RunResult both = RunCommand("(" + add + ShellQuoted((media / "cat.jpg").string()) + " & " + add +
                                    ShellQuoted((media / "dog.jpg").string()) + " & wait %1 && wait %2)");
  EXPECT_EQ(both.code, 0) << both.output;
  const std::string list = Tool("list pets").output;
  // The tab ends the name in the listing, so this matches the card's name and not a part of a
  // longer word. A lost update would leave only one of the two.
  EXPECT_NE(list.find("cat\t"), std::string::npos) << list;
  EXPECT_NE(list.find("dog\t"), std::string::npos) << list;
}

TEST_F(DeckToolTest, AChangeWhileAnotherProgramHoldsTheDeckFailsAndChangesNothing) {
  Photo("cat.jpg", kGreen);
  ASSERT_EQ(Tool("new pets --no-voice").code, 0);
  const std::string before = test::ReadBytes(data / "decks" / "pets" / "deck.json");
  std::string problem;
  // The test itself plays the other program: it holds the lock on the deck's folder while the tool
  // tries to add a card.
  const auto held = decks::DeckLock::Take((data / "decks" / "pets").string(), problem);
  ASSERT_TRUE(held) << problem;
  const RunResult r = Tool("add pets " + ShellQuoted((media / "cat.jpg").string()) + " --no-voice");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("the deck is being changed by another program"), std::string::npos) << r.output;
  // Compares the bytes, so even a rewrite with the same content in another layout would be
  // noticed.
  EXPECT_EQ(test::ReadBytes(data / "decks" / "pets" / "deck.json"), before);
}

TEST_F(DeckToolTest, ANewDeckHasItsTitleSpokenOnTheBoard) {
  // Runs without --no-voice, unlike most tests here, because the spoken title is what is tested.
  ASSERT_EQ(Tool("new pets --title 'Our pets'").code, 0);
  const json deck = json::parse(test::ReadBytes(data / "decks" / "pets" / "deck.json"));
  const json& cover = deck["components"][1];
  ASSERT_TRUE(cover.contains("clip")) << deck.dump();
  // A clip named in the deck is not enough: the file must exist, or file_size throws, and be large
  // enough to hold more than a few bytes.
  EXPECT_GT(fs::file_size(data / "decks" / "pets" / cover["clip"].get<std::string>()), 1000u);
}

}  // namespace
}  // namespace kc
