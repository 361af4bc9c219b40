// The card editor's files: recordings written as WAV read back as the deck code
// reads them, and paths from deck.json stay inside the deck's folder.
#include "corner/card_editor_scratch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "corner/card_editor_wav.h"
#include "own_decks/card_sound.h"
#include "support/deck_media_fixture.h"
#include "support/engine_fixture.h"
#include "support/file_size_limit.h"

namespace kc::corner {
namespace {

namespace fs = std::filesystem;

// Checks the files the editor handles, each test in a temporary folder of its own. Recordings go
// out through WriteMonoWav and come back through the deck code's ReadRecording, and a write that
// cannot finish has to return false with a reason. FileInDeck is tried with a table of paths, of
// which only a regular file reached without links may be found. The last test follows
// CardEditorScratch through its life, from a folder that does not exist yet to one removed by the
// destructor.
TEST(CardEditorWav, ARecordingReadsBackAsItWasWithLoudPartsClipped) {
  test::TempDir dir;
  const std::vector<float> said = {0, 0.5f, -0.5f, 1, -1, 1.7f, -3, 0.25f};
  const std::string path = (dir.Path() / "said.wav").string();
  std::string error;
  ASSERT_TRUE(WriteMonoWav(path, said, 16000, error)) << error;
  decks::Samples back;
  ASSERT_TRUE(decks::ReadRecording(path, back, error)) << error;
  EXPECT_EQ(back.sampleRate, 16000);
  const std::vector<float> expected = {0, 0.5f, -0.5f, 1, -1, 1, -1, 0.25f};
  ASSERT_EQ(back.mono.size(), expected.size());
  // Compared within 1/16000, about two steps of a 16-bit sample, instead of exactly. The samples
  // 1.7 and -3 are expected back as 1 and -1.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(back.mono[i], expected[i], 1.0 / 16000) << i;

  // The writer does not make missing folders; it returns false and says why in error.
  EXPECT_FALSE(WriteMonoWav((dir.Path() / "no such folder" / "x.wav").string(), said, 16000, error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
}

// A full disk is a failure, not a short recording taken for a whole one.
TEST(CardEditorWav, AFullDiskIsAFailure) {
  test::TempDir dir;
  const std::vector<float> said(16000, 0.25f);
  std::string error;
  bool written = false;
  {
    // The limit of 1000 bytes is far below what 16000 samples need. It holds only inside these
    // braces, so it is lifted before the checks report and the temporary folder is removed; the
    // result is kept in a variable declared outside.
    const test::FileSizeLimit full(1000);
    written = WriteMonoWav((dir.Path() / "said.wav").string(), said, 16000, error);
  }
  EXPECT_FALSE(written);
  EXPECT_NE(error.find("cannot be written in full: File too large"), std::string::npos) << error;
}

// One path as deck.json might give it. Where inside is false, FileInDeck has to answer with an
// empty string.
struct DeckPath {
  const char* name;
  const char* relative;
  bool inside;
};

class FileInDeckTest : public ::testing::TestWithParam<DeckPath> {};

TEST_P(FileInDeckTest, OnlyARegularFileReachedWithoutLinksCounts) {
  test::TempDir dir;
  const fs::path deck = dir.Path() / "decks" / "pets";
  fs::create_directories(deck / "pictures");
  fs::create_directories(deck / "sounds");
  test::WriteBytes(deck / "pictures" / "rex.png", "a picture");
  // The file outside really exists, and both links below lead to it, so an empty answer in those
  // cases comes from the path being refused and not from a missing file. From decks/pets, two
  // steps up reach this same file.
  test::WriteBytes(dir.Path() / "secret.png", "not the deck's");
  fs::create_symlink(dir.Path() / "secret.png", deck / "pictures" / "link.png");
  fs::create_directory_symlink(dir.Path(), deck / "away");
  const std::string found = FileInDeck(deck.string(), GetParam().relative);
  if (GetParam().inside) {
    // The answer is the deck's folder joined with the relative path as it was given.
    EXPECT_EQ(found, (deck / GetParam().relative).string());
  } else {
    EXPECT_EQ(found, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileInDeckTest,
    ::testing::Values(DeckPath{"AFileOfTheDeck", "pictures/rex.png", true},
                      DeckPath{"UpAndOut", "../../secret.png", false}, DeckPath{"Absolute", "/etc/passwd", false},
                      DeckPath{"ALinkToAFileOutside", "pictures/link.png", false},
                      DeckPath{"ThroughALinkedFolder", "away/secret.png", false}, DeckPath{"AFolder", "sounds", false},
                      DeckPath{"Missing", "pictures/tom.png", false}, DeckPath{"Empty", "", false}),
    [](const ::testing::TestParamInfo<DeckPath>& info) { return std::string(info.param.name); });

TEST(CardEditorScratch, APictureIsMadeIntoACardPictureOrItsFileIsNamed) {
  test::TempDir dir;
  const fs::path deck = dir.Path() / "pets";
  test::WritePng(dir.Path() / "dog.png", 20, 10, test::SplitPicture(20, 10, 0.5, {200, 0, 0}, {0, 0, 200}));
  std::string error;
  {
    // The deck's own folder is not created by this test, so the first MakePicture has to cope with
    // its absence. The inner braces end the scratch object's life before the last check looks for
    // its folder.
    CardEditorScratch scratch(deck.string());
    EXPECT_FALSE(fs::exists(scratch.Folder())) << "made when first needed";
    ASSERT_TRUE(scratch.MakePicture((dir.Path() / "dog.png").string(), "a.png", error)) << error;
    EXPECT_TRUE(fs::is_regular_file(fs::path(scratch.Folder()) / "a.png"));
    // A source that is missing gives false and an error that starts with its full path, while the
    // scratch object stays usable.
    EXPECT_FALSE(scratch.MakePicture((dir.Path() / "cat.png").string(), "b.png", error));
    EXPECT_EQ(error, (dir.Path() / "cat.png").string() + " was not found");
  }
  EXPECT_FALSE(fs::exists(deck / kScratchFolderName)) << "removed with its owner";
}

}  // namespace
}  // namespace kc::corner
