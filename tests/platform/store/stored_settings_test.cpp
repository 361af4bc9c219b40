/*
 * Tests StoredSettings against real files in a fresh temporary folder for each test. The usual
 * path is to set values, call Save() and then build a second instance on the same folder, because
 * loading happens in the constructor and a new instance can know only what reached disk. The
 * fixture routes log lines and trace events into two vectors that grow through the whole test, so
 * counts and indexes such as Warnings()[1] depend on the order of loads and saves. Further tests
 * put damaged contents, a folder, a pipe or a device where settings.json belongs, stop a save
 * before its rename, and save from two threads at once.
 */
#include "platform/store/stored_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"

namespace kc {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A folder of its own for each test, so tests can run in parallel processes.
class TempFolder {
 public:
  // create_directory() returns false when the name already exists, so a collision draws another
  // random number instead of sharing a folder. Other failures, such as an unwritable temp
  // directory, throw and end the loop.
  TempFolder() {
    std::random_device random;
    do {
      path_ = fs::temp_directory_path() /
              ("kc_stored_settings_" + std::to_string(::getpid()) + "_" + std::to_string(random()));
    } while (!fs::create_directory(path_));
  }
  // The error_code overload reports a failed removal instead of throwing; an exception leaving a
  // destructor would end the whole test program.
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // A copy would hold the same path, and the first of the two to be destroyed would delete the
  // folder under the other.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Copies the bytes unchanged, NULs and line ends included. A file that cannot be opened gives an
// empty string, the same as an empty file, so tests that care about the difference check existence
// separately.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream closes on return, so the contents can be read back
// by the next statement; the parent folder must exist already, since ofstream does not create it.
void WriteFile(const fs::path& path, const std::string& contents) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
}

// The files of `folder` whose names start with `prefix`, sorted.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> found;
  // rfind() with position 0 can match only at the very start of the name, which makes it a prefix
  // test. The folder itself must exist, or the iterator throws.
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  // Directory iteration has no defined order, so sorting keeps the result the same from run to
  // run.
  std::sort(found.begin(), found.end());
  return found;
}

class StoredSettingsTest : public ::testing::Test {
 protected:
  // The sinks capture `this` and write into logLines_ and events_. They are added in the body, by
  // which time all members exist, including the two vectors declared after log_ and trace_.
  StoredSettingsTest() {
    log_.SetEchoToStderr(false);
    log_.AddSink([this](const LogLine& line) { logLines_.push_back(line); });
    trace_.AddSink([this](const TraceEvent& event) { events_.push_back(event); });
  }

  std::string DataDir() const { return folder_.Path().string(); }
  fs::path SettingsFile() const { return folder_.Path() / "settings.json"; }

  // Keeps the order of logging, so index 0 is the oldest line of that level and a later load or
  // save adds to the end.
  std::vector<std::string> LogTexts(LogLevel level) const {
    std::vector<std::string> texts;
    for (const auto& line : logLines_) {
      if (line.level == level) texts.push_back(line.text);
    }
    return texts;
  }
  std::vector<std::string> Warnings() const { return LogTexts(LogLevel::Warning); }
  std::vector<std::string> Errors() const { return LogTexts(LogLevel::Error); }

  TempFolder folder_;
  Time time_;
  // Built from time_, so time_ has to stay declared before it.
  Trace trace_{time_};
  Log log_;
  std::vector<LogLine> logLines_;
  std::vector<TraceEvent> events_;
};

TEST_F(StoredSettingsTest, IntsAndStringsRoundTripAcrossInstances) {
  const std::map<std::string, int> ints = {
      {"zero", 0}, {"negative", -7}, {"min", INT_MIN}, {"max", INT_MAX}};
  // The last value is given an explicit length of 5 because it holds a NUL: built from the bare
  // literal, it would stop after "a".
  const std::map<std::string, std::string> strings = {
      {"quotes \"and\" \\backslashes\\", "say \"hi\"\n\ttab \\ end"},
      {"ключ 日本語 😀", "Ünïcödé ✓ 😀"},
      {"", "the empty key"},
      {"empty value", ""},
      {"control bytes", std::string("a\0b\x01\x1f", 5)},
  };
  {
    // This instance is gone before the next one is built, so the values read below must have come
    // from the file.
    StoredSettings settings(DataDir(), log_, &trace_);
    for (const auto& [key, value] : ints) settings.SetInt(key, value);
    for (const auto& [key, value] : strings) settings.SetString(key, value);
    ASSERT_TRUE(settings.Save());
  }

  StoredSettings reopened(DataDir(), log_, &trace_);
  for (const auto& [key, value] : ints) {
    EXPECT_TRUE(reopened.HasKey(key)) << key;
    // 12345 is not among the stored values, so a lost key cannot pass by returning its default.
    EXPECT_EQ(reopened.GetInt(key, 12345), value) << key;
  }
  for (const auto& [key, value] : strings) {
    EXPECT_TRUE(reopened.HasKey(key)) << key;
    EXPECT_EQ(reopened.GetString(key, "default"), value) << key;
  }
  EXPECT_THAT(logLines_, IsEmpty());
}

TEST_F(StoredSettingsTest, AbsentKeysAndKeysOfTheOtherTypeReadAsDefaults) {
  StoredSettings settings(DataDir(), log_, &trace_);
  EXPECT_FALSE(settings.HasKey("music"));
  EXPECT_EQ(settings.GetInt("music", 1), 1);
  EXPECT_EQ(settings.GetInt("music", -3), -3);
  EXPECT_EQ(settings.GetString("deck"), "");
  EXPECT_EQ(settings.GetString("deck", "Animals"), "Animals");

  settings.SetInt("count", 4);
  settings.SetString("name", "Ann");
  // The key exists, but a getter of the other type does not convert: the int 4 is not read as "4",
  // it gives the caller's default, while HasKey() ignores the type.
  EXPECT_EQ(settings.GetString("count", "none"), "none");
  EXPECT_EQ(settings.GetInt("name", 9), 9);
  EXPECT_TRUE(settings.HasKey("count"));
  EXPECT_TRUE(settings.HasKey("name"));

  // A missing file is the normal first run, not worth a warning.
  EXPECT_THAT(logLines_, IsEmpty());
}

TEST_F(StoredSettingsTest, SettingTheOtherTypeReplacesTheValue) {
  {
    StoredSettings settings(DataDir(), log_, &trace_);
    settings.SetInt("level", 3);
    settings.SetString("level", "three");
    settings.SetString("mode", "quiet");
    settings.SetInt("mode", 0);
    ASSERT_TRUE(settings.Save());
  }
  StoredSettings reopened(DataDir(), log_, &trace_);
  EXPECT_EQ(reopened.GetString("level"), "three");
  // The defaults here differ from the replaced values 3 and "quiet", so an old entry that survived
  // beside the new one would show.
  EXPECT_EQ(reopened.GetInt("level", -1), -1);
  EXPECT_EQ(reopened.GetInt("mode", -1), 0);
  EXPECT_EQ(reopened.GetString("mode", "none"), "none");
  EXPECT_THAT(logLines_, IsEmpty());
}

TEST_F(StoredSettingsTest, SetWithoutSaveDoesNotReachDisk) {
  {
    StoredSettings settings(DataDir(), log_, &trace_);
    settings.SetInt("music", 1);
    EXPECT_FALSE(fs::exists(SettingsFile()));
    ASSERT_TRUE(settings.Save());
  }
  const std::string saved = ReadFile(SettingsFile());
  {
    // Both changes die with this instance: destroying it must not save. The byte comparison below
    // would catch any rewrite with different contents.
    StoredSettings settings(DataDir(), log_, &trace_);
    settings.SetInt("music", 0);
    settings.SetString("deck", "Animals");
  }
  EXPECT_EQ(ReadFile(SettingsFile()), saved);
  StoredSettings reopened(DataDir(), log_, &trace_);
  EXPECT_EQ(reopened.GetInt("music", -1), 1);
  EXPECT_FALSE(reopened.HasKey("deck"));
}

// SaveChanges() writes after a set that changed a value (a new key, another value,
// the other type) and not after sets that leave everything as it was.
TEST_F(StoredSettingsTest, SaveChangesWritesOnlyWhenASetChangedSomething) {
  StoredSettings settings(DataDir(), log_, &trace_);
  // Counts "save" trace events rather than looking at the file, since writing the same contents
  // again would leave no visible difference there.
  auto saves = [&] { return std::count_if(events_.begin(), events_.end(), [](const TraceEvent& e) { return e["ev"] == "save"; }); };
  settings.SaveChanges();
  EXPECT_FALSE(fs::exists(SettingsFile())) << "nothing set, nothing written";

  struct Step {
    const char* what;
    std::function<void()> set;
    bool writes;
  };
  // The steps share one `settings` and build on each other, so their order matters: "voice" goes
  // from absent to 0, to 1, to the string "1". Setting 0 or "" on a new key counts as a change
  // even though it resembles a default. The last step makes three sets before one SaveChanges()
  // and expects a single save.
  const std::vector<Step> steps = {
      {"a new key set to 0", [&] { settings.SetInt("voice", 0); }, true},
      {"the same value again", [&] { settings.SetInt("voice", 0); }, false},
      {"another value", [&] { settings.SetInt("voice", 1); }, true},
      {"a new string key", [&] { settings.SetString("deck", ""); }, true},
      {"the same string", [&] { settings.SetString("deck", ""); }, false},
      {"a string where an int was", [&] { settings.SetString("voice", "1"); }, true},
      {"two changes and a change back", [&] {
         settings.SetInt("music", 0);
         settings.SetInt("music", 1);
         settings.SetString("deck", "Farm");
       }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // events_ is never cleared here, so each step is judged by the difference from this count.
    const auto before = saves();
    step.set();
    settings.SaveChanges();
    EXPECT_EQ(saves() - before, step.writes ? 1 : 0);
  }
  StoredSettings reopened(DataDir(), log_, nullptr);
  EXPECT_EQ(reopened.GetString("voice", "?"), "1");
  EXPECT_EQ(reopened.GetInt("music", -1), 1);
  EXPECT_EQ(reopened.GetString("deck", "?"), "Farm");
}

// A data folder that cannot be written logs one error for the change, not one a
// frame; the next change tries again.
TEST_F(StoredSettingsTest, AFailedSaveChangesIsTriedAgainOnlyAfterTheNextChange) {
  // A plain file used as a parent makes creating the data folder fail for every user, root
  // included, which removing write permission would not guarantee.
  const fs::path blocker = folder_.Path() / "not_a_folder";
  WriteFile(blocker, "a plain file");
  StoredSettings settings((blocker / "data").string(), log_, &trace_);
  settings.SetInt("music", 0);
  // Only the first call reports an error; the other four find no change since that attempt and do
  // nothing, although the value is still unsaved.
  for (int frame = 0; frame < 5; ++frame) settings.SaveChanges();
  EXPECT_THAT(Errors(), SizeIs(1));
  // The value has to differ from 0, because setting the same value again would not count as a
  // change and no retry would follow.
  settings.SetInt("music", 1);
  settings.SaveChanges();
  EXPECT_THAT(Errors(), SizeIs(2));
}

TEST_F(StoredSettingsTest, TraceReportsEverySetAndEachSuccessfulSave) {
  StoredSettings settings(DataDir(), log_, &trace_);
  settings.SetInt("music", 0);
  settings.SetInt("music", 0);
  settings.SetString("deck", "Farm \"animals\"");
  ASSERT_TRUE(settings.Save());

  // Three sets and one save. The repeated SetInt() is traced too, although it changes nothing:
  // tracing follows the calls, whereas SaveChanges() follows the values.
  ASSERT_THAT(events_, SizeIs(4));
  EXPECT_EQ(events_[0]["ev"], "store");
  EXPECT_EQ(events_[0]["key"], "music");
  EXPECT_EQ(events_[0]["value"], 0);
  // JSON numbers compare by value, so 0.0 would also pass the check above; this one pins the type.
  EXPECT_TRUE(events_[0]["value"].is_number_integer());
  // Compares whole events, time fields included, which works because the test does not advance
  // time_ between the sets.
  EXPECT_EQ(events_[1], events_[0]);
  EXPECT_EQ(events_[2]["ev"], "store");
  EXPECT_EQ(events_[2]["key"], "deck");
  EXPECT_EQ(events_[2]["value"], "Farm \"animals\"");

  // Collects the field names in order, so the check below fails on an extra field as well as on a
  // changed order.
  std::vector<std::string> saveFields;
  for (auto it = events_[3].begin(); it != events_[3].end(); ++it) saveFields.push_back(it.key());
  EXPECT_EQ(events_[3]["ev"], "save");
  EXPECT_THAT(saveFields, ElementsAre("t", "f", "ev"));
}

TEST_F(StoredSettingsTest, CreatesAMissingDataFolderAndItsParentsOnSave) {
  // Three levels are missing, so creating just the last one would not be enough.
  const fs::path nested = folder_.Path() / "a" / "b" / "c";
  {
    StoredSettings settings(nested.string(), log_, &trace_);
    settings.SetString("deck", "Shapes");
    ASSERT_TRUE(settings.Save());
  }
  EXPECT_TRUE(fs::is_regular_file(nested / "settings.json"));
  StoredSettings reopened(nested.string(), log_, /*trace=*/nullptr);
  EXPECT_EQ(reopened.GetString("deck"), "Shapes");
  EXPECT_THAT(logLines_, IsEmpty());
}

TEST_F(StoredSettingsTest, SaveFailsWithAnErrorWhenTheFolderCannotBeCreated) {
  const fs::path blocker = folder_.Path() / "not_a_folder";
  WriteFile(blocker, "a plain file");
  const std::string dataDir = (blocker / "data").string();

  StoredSettings settings(dataDir, log_, &trace_);
  settings.SetInt("music", 1);
  // Drops the "store" event of the SetInt() above, so that an empty list after the failed Save()
  // means it traced no "save".
  events_.clear();
  EXPECT_FALSE(settings.Save());

  ASSERT_THAT(Errors(), SizeIs(1));
  EXPECT_THAT(Errors()[0], HasSubstr(settings.FilePath()));
  EXPECT_THAT(events_, IsEmpty());
  EXPECT_EQ(ReadFile(blocker), "a plain file");
}

TEST_F(StoredSettingsTest, UnreadableFileStartsEmptyWithAWarningAndIsMovedAsideOnSave) {
  // A folder where the file should be.
  fs::create_directory(SettingsFile());
  // The entry inside shows later that the folder was moved whole, with its contents, rather than
  // emptied or replaced.
  WriteFile(SettingsFile() / "inside", "kept");

  StoredSettings settings(DataDir(), log_, &trace_);
  ASSERT_THAT(Warnings(), SizeIs(1));
  EXPECT_THAT(Warnings()[0], HasSubstr(SettingsFile().string()));
  EXPECT_FALSE(settings.HasKey("music"));

  settings.SetInt("music", 1);
  ASSERT_TRUE(settings.Save());
  EXPECT_THAT(Errors(), IsEmpty());
  const auto aside = FilesStartingWith(folder_.Path(), "settings.json.damaged-");
  ASSERT_THAT(aside, SizeIs(1));
  EXPECT_EQ(ReadFile(aside[0] / "inside"), "kept");
  // The first warning came from loading and the second from moving the folder aside during Save();
  // the second names the new place so that it can be found.
  ASSERT_THAT(Warnings(), SizeIs(2));
  EXPECT_THAT(Warnings()[1], HasSubstr(aside[0].string()));
  EXPECT_EQ(StoredSettings(DataDir(), log_, &trace_).GetInt("music", -1), 1);
  EXPECT_THAT(FilesStartingWith(folder_.Path(), "settings.json.tmp-"), IsEmpty());
}

TEST_F(StoredSettingsTest, APipeOrDeviceInPlaceOfTheFileIsRefusedWithoutBlocking) {
  const std::string fifo = (folder_.Path() / "settings.json").string();
  // An ordinary open of a pipe for reading waits for a writer, and there is none here, so code
  // that opened it that way would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  StoredSettings fromPipe(DataDir(), log_, &trace_);
  ASSERT_THAT(Warnings(), SizeIs(1));
  EXPECT_THAT(Warnings()[0], HasSubstr("not a regular file"));

  fs::remove(fifo);
  // /dev/zero never reports an end, so reading it to the end as if it were a file would not
  // finish.
  fs::create_symlink("/dev/zero", fifo);
  StoredSettings fromDevice(DataDir(), log_, &trace_);
  ASSERT_THAT(Warnings(), SizeIs(2));
  EXPECT_THAT(Warnings()[1], HasSubstr("not a regular file"));
}

// One damaged file and what loading it should leave: entries in the kept maps must read back with
// their values, and droppedKeys must be absent altogether.
struct DamagedFileCase {
  std::string name;
  std::string contents;
  std::string problem;  // part of the warning that says what is wrong
  std::map<std::string, int> keptInts;
  std::map<std::string, std::string> keptStrings;
  std::vector<std::string> droppedKeys;
};

class DamagedFileTest : public StoredSettingsTest,
                        public ::testing::WithParamInterface<DamagedFileCase> {};

TEST_P(DamagedFileTest, KeepsOnlyValidEntriesWithOneWarningAndLeavesTheFile) {
  const DamagedFileCase& damage = GetParam();
  // Must come before the StoredSettings is built, as the file is read in its constructor.
  WriteFile(SettingsFile(), damage.contents);

  StoredSettings settings(DataDir(), log_, &trace_);

  // Exactly one warning per file, however many entries are bad. In "WrongValueTypes" seven entries
  // are rejected, yet a single line is logged.
  ASSERT_THAT(Warnings(), SizeIs(1));
  EXPECT_THAT(Warnings()[0], HasSubstr(SettingsFile().string()));
  EXPECT_THAT(Warnings()[0], HasSubstr(damage.problem));
  EXPECT_THAT(Errors(), IsEmpty());
  // -99 is not a kept value in any case, so a dropped entry cannot pass for a kept one.
  for (const auto& [key, value] : damage.keptInts) EXPECT_EQ(settings.GetInt(key, -99), value) << key;
  for (const auto& [key, value] : damage.keptStrings) EXPECT_EQ(settings.GetString(key), value) << key;
  for (const auto& key : damage.droppedKeys) EXPECT_FALSE(settings.HasKey(key)) << key;
  // Loading alone must not touch the damaged file; it is moved only by a later save.
  EXPECT_EQ(ReadFile(SettingsFile()), damage.contents);
}

// What the user had must survive: the damaged file goes aside, byte for byte,
// and only then is a new one written, once.
TEST_P(DamagedFileTest, SaveMovesTheDamagedFileAsideFirst) {
  const DamagedFileCase& damage = GetParam();
  WriteFile(SettingsFile(), damage.contents);
  StoredSettings settings(DataDir(), log_, &trace_);
  // Nothing was set, yet Save() still moves the old file and writes a new one holding just the
  // entries that were kept.
  ASSERT_TRUE(settings.Save());

  const auto aside = FilesStartingWith(folder_.Path(), "settings.json.damaged-");
  ASSERT_THAT(aside, SizeIs(1));
  EXPECT_EQ(ReadFile(aside[0]), damage.contents);
  ASSERT_THAT(Warnings(), SizeIs(2));
  EXPECT_THAT(Warnings()[1], HasSubstr("moved the damaged " + SettingsFile().string() + " to " + aside[0].string()));
  StoredSettings reread(DataDir(), log_, &trace_);
  EXPECT_THAT(Warnings(), SizeIs(2)) << "the new file is sound";
  for (const auto& [key, value] : damage.keptInts) EXPECT_EQ(reread.GetInt(key, -99), value) << key;
  for (const auto& [key, value] : damage.keptStrings) EXPECT_EQ(reread.GetString(key), value) << key;

  // The same instance saves again. The file now in place is its own, so it must be replaced
  // normally and not set aside as damaged.
  ASSERT_TRUE(settings.Save());
  EXPECT_THAT(FilesStartingWith(folder_.Path(), "settings.json.damaged-"), SizeIs(1)) << "moved aside once";
}

// Text that does not parse loses everything, even parts that look whole: "TornWrite" drops "music"
// although its value 1 was complete. Once the text parses as an object, damage is judged entry by
// entry, so "max" at 2147483647 is kept and "over", one higher, is dropped. For a key in both
// sections the int wins. "GarbageBytes" passes its length, 13, because the contents begin with a
// NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileTest,
    ::testing::Values(
        DamagedFileCase{"GarbageBytes", std::string("\x00\xff\xfe garbage {", 13), "not valid JSON",
                        {}, {}, {}},
        DamagedFileCase{"EmptyFile", "", "not valid JSON", {}, {}, {}},
        DamagedFileCase{"StrayComma", R"({"ints": {"music": 0,}, "strings": {"deck": "Farm"}})",
                        "not valid JSON", {}, {}, {"music", "deck"}},
        DamagedFileCase{"NumberBeyondADouble", R"({"ints": {"music": 1e400}})", "not valid JSON",
                        {}, {}, {"music"}},
        DamagedFileCase{"TornWrite", "{\"ints\": {\"music\": 1, \"sou", "not valid JSON",
                        {}, {}, {"music"}},
        DamagedFileCase{"JsonArray", "[{\"ints\": {\"music\": 1}}]", "not a JSON object",
                        {}, {}, {"music", "ints"}},
        DamagedFileCase{"WrongValueTypes",
                        R"({"ints": {"bool": true, "fraction": 1.5, "good": 7, "max": 2147483647,
                                     "min": -2147483648, "over": 2147483648,
                                     "under": -2147483649, "text": "7"},
                            "strings": {"list": ["a"], "name": "Ann", "number": 3}})",
                        "\"bool\" in \"ints\" is not an int",
                        {{"good", 7}, {"max", INT_MAX}, {"min", INT_MIN}},
                        {{"name", "Ann"}},
                        {"bool", "fraction", "over", "under", "text", "list", "number"}},
        DamagedFileCase{"SectionNotAnObject", R"({"ints": [1, 2], "strings": {"name": "Ann"}})",
                        "section \"ints\" is not an object", {}, {{"name", "Ann"}}, {"ints"}},
        DamagedFileCase{"UnknownSection", R"({"floats": {"x": 1.5}, "ints": {"music": 1}})",
                        "unknown section \"floats\"", {{"music", 1}}, {}, {"x", "floats"}},
        DamagedFileCase{"KeyInBothSections", R"({"ints": {"k": 1}, "strings": {"k": "v"}})",
                        "\"k\" is in both sections", {{"k", 1}}, {}, {}}),
    [](const ::testing::TestParamInfo<DamagedFileCase>& info) { return info.param.name; });

TEST_F(StoredSettingsTest, CrashBeforeRenameKeepsTheLastSaveAndTheStaleTempIsHarmless) {
  // The last path component is enough here, because FilesStartingWith() compares bare file names.
  const std::string tempPrefix = fs::path(AtomicFileWriter::TempPrefixFor(SettingsFile().string())).filename();
  {
    StoredSettings settings(DataDir(), log_, &trace_);
    settings.SetInt("music", 1);
    settings.SetString("deck", "Animals");
    ASSERT_TRUE(settings.Save());
  }
  const std::string lastSave = ReadFile(SettingsFile());
  {
    // This writer stops once the temporary file is written but before it replaces settings.json,
    // which leaves the disk as a crash at that moment would.
    StoredSettings crashing(DataDir(), log_, &trace_,
                            AtomicFileWriter(AtomicFileWriter::StopPoint::BeforeRename));
    crashing.SetInt("music", 0);
    crashing.SetString("deck", "Vehicles and a much longer name so the temp file differs");
    events_.clear();
    EXPECT_FALSE(crashing.Save());
    EXPECT_THAT(events_, IsEmpty());
    ASSERT_THAT(Errors(), SizeIs(1));
    EXPECT_THAT(Errors()[0], HasSubstr(SettingsFile().string()));
  }
  // The real file is replaced only by the rename, so a save that stops earlier leaves the previous
  // one intact to the byte.
  EXPECT_EQ(ReadFile(SettingsFile()), lastSave);
  const auto temps = FilesStartingWith(folder_.Path(), tempPrefix);
  ASSERT_THAT(temps, SizeIs(1));
  const fs::path tempPath = temps[0];
  const std::string partial = ReadFile(tempPath);
  EXPECT_FALSE(partial.empty());
  EXPECT_NE(partial, lastSave);
  // Left long ago; and a temporary file as fresh as another game's save in progress.
  fs::last_write_time(tempPath, fs::file_time_type::clock::now() - std::chrono::hours(1));
  // Carries the same prefix as the stale file but has just been written, so age is what sets the
  // two apart: the file dated an hour back must go and this one must stay.
  const fs::path inProgress = folder_.Path() / (tempPrefix + "other");
  WriteFile(inProgress, "{");

  {
    StoredSettings afterCrash(DataDir(), log_, &trace_);
    EXPECT_EQ(afterCrash.GetInt("music", -1), 1);
    EXPECT_EQ(afterCrash.GetString("deck"), "Animals");
    EXPECT_THAT(Warnings(), IsEmpty());

    afterCrash.SetInt("music", 0);
    ASSERT_TRUE(afterCrash.Save());
  }
  // Deleting the fresh file as well could pull it from under another process that is about to
  // rename it.
  EXPECT_FALSE(fs::exists(tempPath));
  EXPECT_TRUE(fs::exists(inProgress));
  StoredSettings later(DataDir(), log_, &trace_);
  EXPECT_EQ(later.GetInt("music", -1), 0);
  EXPECT_EQ(later.GetString("deck"), "Animals");
  EXPECT_THAT(Warnings(), IsEmpty());
  EXPECT_THAT(Errors(), SizeIs(1));  // only the simulated crash
}

// Two games on one data folder quitting at the same moment: every save succeeds
// and the file is always exactly one of the two, never a mix.
TEST_F(StoredSettingsTest, SimultaneousSavesFromTwoGamesNeverMixOrFail) {
  Log quietFirst, quietSecond;  // one each: the threads must not share a log
  quietFirst.SetEchoToStderr(false);
  quietSecond.SetEchoToStderr(false);
  // They get no trace either, since the fixture's sink appends to a plain vector that two threads
  // must not touch at once.
  StoredSettings first(DataDir(), quietFirst, nullptr), second(DataDir(), quietSecond, nullptr);
  first.SetString("deck", "Farm");
  second.SetString("deck", std::string(5000, 'x'));  // long, so the writes overlap
  // Both threads may add to it, so a plain int would be a data race.
  std::atomic<int> failures{0};
  // Calls Save() rather than SaveChanges(), which would write the first time and then find nothing
  // changed; this way each thread really makes 40 saves.
  auto saveMany = [&failures](StoredSettings& settings) {
    for (int i = 0; i < 40; ++i)
      if (!settings.Save()) ++failures;
  };
  // std::thread copies its arguments, so std::ref is needed to hand each thread the original
  // object by reference.
  std::thread a(saveMany, std::ref(first)), b(saveMany, std::ref(second));
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  // Read with the fixture's log_, so a mixed or cut-off file would also show up as a warning in
  // the check below.
  const std::string deck = StoredSettings(DataDir(), log_, nullptr).GetString("deck");
  EXPECT_TRUE(deck == "Farm" || deck == std::string(5000, 'x'));
  EXPECT_THAT(Warnings(), IsEmpty());
  EXPECT_THAT(FilesStartingWith(folder_.Path(), "settings.json.tmp-"), IsEmpty());
}

TEST_F(StoredSettingsTest, InvalidUtf8IsSavedAsReplacementCharacters) {
  {
    StoredSettings settings(DataDir(), log_, &trace_);
    // The literal is split because B is a hex digit, and "\xffB" would be taken as one longer
    // escape. The byte 0xFF cannot occur in valid UTF-8.
    settings.SetString("name", "A\xff" "B");
    ASSERT_TRUE(settings.Save());
  }
  StoredSettings reopened(DataDir(), log_, &trace_);
  // EF BF BD is U+FFFD in UTF-8: the one bad byte becomes one replacement character, its
  // neighbours are kept, and the save succeeds without logging anything.
  EXPECT_EQ(reopened.GetString("name"), "A\xEF\xBF\xBD" "B");
  EXPECT_THAT(logLines_, IsEmpty());
}

}  // namespace
}  // namespace kc
