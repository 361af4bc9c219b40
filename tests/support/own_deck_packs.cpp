/*
 * Makes own decks through the real deck editor and zips straight through libzip, so a zip's
 * contents need not be anything the editor would produce. Failures are reported to the running
 * test.
 */
#include "support/own_deck_packs.h"

#include <zip.h>

#include <cstring>

#include <gtest/gtest.h>

#include "own_decks/deck_editor.h"
#include "support/deck_media_fixture.h"

namespace kc::test {

std::string MakeDeckWithCards(const std::string& dataDir, const std::string& assetsDir, const std::string& title,
                              const std::vector<std::string>& cards) {
  decks::DeckEditor editor(dataDir, assetsDir);
  std::string name, problem;
  EXPECT_TRUE(editor.NewDeck(title, name, problem)) << problem;
  // One picture file, written beside the decks in the data folder, serves as the source for every
  // card.
  const std::filesystem::path picture = std::filesystem::path(dataDir) / "picture.png";
  WritePng(picture, 8, 8, SplitPicture(8, 8, 0.5, {200, 40, 40}, {40, 40, 200}));
  for (const std::string& card : cards) {
    decks::CardSource source;
    source.name = card;
    source.picture = picture.string();
    EXPECT_TRUE(editor.AddCard(name, source, problem)) << problem;
  }
  return name;
}

void WriteZip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
  int code = 0;
  zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  // Ends only this function, so the caller carries on without an archive.
  ASSERT_NE(zip, nullptr);
  for (const auto& [entry, bytes] : entries) {
    // libzip reads the copy when the archive is closed, and frees it then.
    zip_source_t* source = zip_source_buffer(zip, strdup(bytes.c_str()), bytes.size(), 1);
    // Without an overwrite flag libzip refuses a name already in the archive, so a repeated entry
    // fails the test here.
    EXPECT_GE(zip_file_add(zip, entry.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
  }
  // The archive is written to disk only at this point.
  EXPECT_EQ(zip_close(zip), 0);
}

}  // namespace kc::test
