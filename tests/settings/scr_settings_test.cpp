// The settings store: one shared scr_settings per engine, reached through Instance,
// reading the three switches from the stored settings and writing each back when it
// changes (on disk at the end of that frame), at an orderly quit and when the app
// goes to the background.
#include "settings/scr_settings.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/store/stored_settings.h"
#include "support/engine_fixture.h"
#include "support/fake_data_storage.h"

namespace {

constexpr const char* kMusicKey = "qz4_music-swe";
constexpr const char* kSoundKey = "qz4_sound-swe";
constexpr const char* kVoiceKey = "qz4_voice-swe";

struct Switches {
  bool music, sound, voice;
  friend bool operator==(const Switches&, const Switches&) = default;
};

std::ostream& operator<<(std::ostream& os, const Switches& s) {
  return os << "{music " << s.music << ", sound " << s.sound << ", voice " << s.voice << "}";
}

// The driver fixtures hold a small scene of platform components, for scene changes.
class SettingsTest : public kc::test::EngineTest {
 protected:
  SettingsTest() : EngineTest(KC_TEST_FIXTURES "/driver") {}

  scr_settings& Settings() { return scr_settings::Instance(engine()); }
  Switches Read() {
    scr_settings& s = Settings();
    return {s.GetMusic(), s.GetSound(), s.GetVoice()};
  }

  // Leaves these integers on disk, as an earlier run (or another version) might have.
  void StoreFromEarlierRun(std::optional<int> music, std::optional<int> sound, std::optional<int> voice) {
    kc::StoredSettings& store = engine().Store();
    if (music) store.SetInt(kMusicKey, *music);
    if (sound) store.SetInt(kSoundKey, *sound);
    if (voice) store.SetInt(kVoiceKey, *voice);
    store.Save();
    Restart();
  }

  // The keys set so far in this run, in order, as "key=value".
  std::vector<std::string> StoreWrites() const {
    std::vector<std::string> writes;
    for (const auto& e : EventsNamed("store"))
      writes.push_back(e["key"].get<std::string>() + "=" + std::to_string(e["value"].get<int>()));
    return writes;
  }

  int SettingsObjects() {
    int count = 0;
    for (const kc::SceneObject* root : scene().Roots()) count += root->Name() == "Settings";
    return count;
  }
};

TEST_F(SettingsTest, FirstRunHasEverySwitchOnAndWritesNothing) {
  EXPECT_EQ(Read(), (Switches{true, true, true}));
  Step(5);
  EXPECT_TRUE(StoreWrites().empty());
  EXPECT_FALSE(engine().Store().HasKey(kMusicKey));
}

TEST_F(SettingsTest, InstanceMakesOneLastingSettingsObject) {
  scr_settings& first = Settings();
  EXPECT_EQ(&Settings(), &first);
  EXPECT_EQ(SettingsObjects(), 1);
  EXPECT_EQ(scene().Find("Settings"), &first.GetObject());
  EXPECT_TRUE(first.GetObject().KeptAcrossScenes());
}

// ---- Reading odd stored values ------------------------------------------------------

struct StoredCase {
  const char* name;
  std::optional<int> music, sound, voice;
  Switches reads;
};

class StoredValueTest : public SettingsTest, public ::testing::WithParamInterface<StoredCase> {};

// Each case gives the three keys different readings, so a mixed-up key shows.
TEST_P(StoredValueTest, ReadsOnUnlessZeroAndWritesBackOneOrZero) {
  const StoredCase& c = GetParam();
  StoreFromEarlierRun(c.music, c.sound, c.voice);
  EXPECT_EQ(Read(), c.reads);

  engine().Quit(true);
  Restart();
  const kc::StoredSettings& store = engine().Store();
  EXPECT_EQ(store.GetInt(kMusicKey, -100), c.reads.music ? 1 : 0);
  EXPECT_EQ(store.GetInt(kSoundKey, -100), c.reads.sound ? 1 : 0);
  EXPECT_EQ(store.GetInt(kVoiceKey, -100), c.reads.voice ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StoredValueTest,
    ::testing::Values(StoredCase{"AllAbsent", std::nullopt, std::nullopt, std::nullopt, {true, true, true}},
                      StoredCase{"TwoZeroNegative", 2, 0, -3, {true, false, true}},
                      StoredCase{"ZeroLargeZero", 0, 1000000, 0, {false, true, false}},
                      StoredCase{"OneAbsentZero", 1, std::nullopt, 0, {true, true, false}}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

// ---- When the switches are saved ----------------------------------------------------

// What the last frame left in settings.json, as a next run would read it.
Switches OnDisk(const std::string& dataDir) {
  kc::Log log;
  log.SetEchoToStderr(false);
  const kc::StoredSettings store(dataDir, log, nullptr);
  return {store.GetInt(kMusicKey, 1) != 0, store.GetInt(kSoundKey, 1) != 0, store.GetInt(kVoiceKey, 1) != 0};
}

TEST_F(SettingsTest, EachSwitchIsStoredAtOnceAndOnDiskAtTheEndOfItsFrame) {
  Settings().SetVoice(false);
  EXPECT_EQ(StoreWrites(), (std::vector<std::string>{"qz4_voice-swe=0"}));
  EXPECT_TRUE(EventsNamed("save").empty()) << "written at the frame's end, not by the setter";
  Step();
  EXPECT_EQ(EventsNamed("save").size(), 1u);
  EXPECT_EQ(OnDisk(data.Path().string()), (Switches{true, true, false}));

  Settings().SetMusic(false);
  Step();
  EXPECT_EQ(OnDisk(data.Path().string()), (Switches{false, true, false}));
  Step(10);
  EXPECT_EQ(EventsNamed("save").size(), 2u) << "frames that change nothing write nothing";
}

TEST_F(SettingsTest, TheSwitchesOfOneFrameMakeOneWrite) {
  Settings().SetMusic(false);
  Settings().SetSound(false);
  Settings().SetSound(true);
  Settings().SetVoice(false);
  Step();
  EXPECT_EQ(EventsNamed("save").size(), 1u);
  EXPECT_EQ(OnDisk(data.Path().string()), (Switches{false, true, false}));
}

TEST_F(SettingsTest, AKilledRunKeepsEverySwitchMadeBeforeTheKill) {
  Settings().SetVoice(false);
  Step();
  engine().Quit(false);
  Restart();
  EXPECT_EQ(Read(), (Switches{true, true, false}));

  // An engine that simply goes away after the frame is a kill too.
  Settings().SetSound(false);
  Settings().SetVoice(true);
  Step();
  Restart();
  EXPECT_EQ(Read(), (Switches{true, false, true}));
}

TEST_F(SettingsTest, TheOrderlyQuitWritesAllThreeInKeyOrder) {
  Settings().SetMusic(false);
  Step();
  engine().Quit(true);
  const std::vector<std::string> writes = StoreWrites();
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(writes.begin() + 1, writes.end()),
            (std::vector<std::string>{"qz4_music-swe=0", "qz4_sound-swe=1", "qz4_voice-swe=1"}));
  EXPECT_EQ(EventsNamed("save").size(), 2u);
  Restart();
  EXPECT_EQ(Read(), (Switches{false, true, true}));
}

TEST_F(SettingsTest, GoingToTheBackgroundSavesAndComingBackDoesNot) {
  Read();  // the store exists, as it does from the first screen on
  engine().Pause(false);
  EXPECT_TRUE(StoreWrites().empty());
  EXPECT_TRUE(EventsNamed("save").empty());

  engine().Pause(true);
  EXPECT_EQ(StoreWrites(), (std::vector<std::string>{"qz4_music-swe=1", "qz4_sound-swe=1", "qz4_voice-swe=1"}));
  EXPECT_EQ(EventsNamed("save").size(), 1u);
  // A switch in the same frame as going away is written by the pause itself.
  Settings().SetSound(false);
  engine().Pause(true);
  Restart();  // killed while in the background
  EXPECT_EQ(Read(), (Switches{true, false, true}));
}

// ---- Another window of the game on the same data folder (the browser's tabs) ----------

TEST_F(SettingsTest, SwitchesStoredByAnotherWindowAreTakenUpWhenTheFolderIsReadAgain) {
  auto made = std::make_unique<kc::test::FakeDataStorage>();
  kc::test::FakeDataStorage& storage = *made;
  engine().SetDataStorage(std::move(made));
  ASSERT_EQ(Read(), (Switches{true, true, true}));
  Step();

  // The other window switched music and voice off; this one was told the folder
  // was read again.
  {
    kc::Log log;
    log.SetEchoToStderr(false);
    kc::StoredSettings other(data.Path().string(), log, nullptr);
    other.SetInt(kMusicKey, 0);
    other.SetInt(kVoiceKey, 0);
    ASSERT_TRUE(other.Save());
  }
  Step();
  EXPECT_EQ(Read(), (Switches{true, true, true})) << "not read again before the folder was";
  storage.rereads = 1;
  Step();
  EXPECT_EQ(Read(), (Switches{false, true, false}));

  // A switch here then writes over the other window's copy, not over this one's old one.
  Settings().SetSound(false);
  Step();
  EXPECT_EQ(OnDisk(data.Path().string()), (Switches{false, false, false}));
}

// ---- One store per app --------------------------------------------------------------

TEST_F(SettingsTest, TwoSuccessiveScenesShareTheStore) {
  engine().LoadScene("main");
  Step();
  scr_settings& first = Settings();
  first.SetVoice(false);
  const kc::Ref<kc::SceneObject> oldCard(scene().Find("Card"));
  ASSERT_TRUE(oldCard);

  engine().LoadScene("main");
  Step();
  ASSERT_FALSE(oldCard) << "the scene was not replaced";
  ASSERT_NE(scene().Find("Card"), nullptr);
  EXPECT_EQ(&Settings(), &first);
  EXPECT_FALSE(Settings().GetVoice());
  EXPECT_EQ(SettingsObjects(), 1);
}

TEST_F(SettingsTest, APlacedSettingsIsNeverTheInstanceAndNeverSaves) {
  StoreFromEarlierRun(1, 1, 0);
  scr_settings& shared = Settings();
  // Made after the shared store, so it would hear the quit last and win if it saved.
  scr_settings* placed = scene().CreateObject("Settings").AddComponent<scr_settings>();
  Step();

  EXPECT_NE(&Settings(), placed);
  EXPECT_EQ(&Settings(), &shared);
  EXPECT_TRUE(placed->GetVoice()) << "a placed store is not loaded";
  EXPECT_FALSE(shared.GetVoice());

  engine().Quit(true);
  EXPECT_EQ(StoreWrites().size(), 3u);
  Restart();
  EXPECT_EQ(Read(), (Switches{true, true, false}));
}

TEST_F(SettingsTest, APlacedSettingsMadeFirstIsNotTakenUp) {
  scr_settings* placed = scene().CreateObject("Settings").AddComponent<scr_settings>();
  EXPECT_NE(&Settings(), placed);
  EXPECT_EQ(SettingsObjects(), 2);
}

TEST_F(SettingsTest, ANewEngineGetsAStoreOfItsOwn) {
  Settings().SetVoice(false);
  Restart();
  scr_settings& next = Settings();
  EXPECT_EQ(&next.GetEngine(), &engine());
  EXPECT_EQ(scene().Find("Settings"), &next.GetObject());
  EXPECT_TRUE(next.GetVoice()) << "the old engine's store, whose change no frame wrote, must not carry over";
}

}  // namespace
