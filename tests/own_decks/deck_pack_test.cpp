// Deck packs: what export writes, import unpacks the same; a hostile pack is
// refused whole, with a message, before anything is written.
#include "own_decks/deck_pack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/store/atomic_file.h"
#include "support/deck_media_fixture.h"
#include "support/engine_fixture.h"

namespace kc::decks {
namespace {

namespace fs = std::filesystem;

// Builds a zip entry by entry: name, bytes, and whether it is stored as a link.
void MakeZip(const fs::path& file, const std::function<void(zip_t*)>& fill) {
  int code = 0;
  // Creates the file if it is missing and starts it empty if it is there, so a test can build a
  // second pack at the same path without keeping entries of the first.
  zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr);
  fill(zip);
  // libzip writes the archive only at this point, so trouble with an entry may show up here first.
  // After a failed close the handle is still open, which lets its error be read.
  ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

// Returns the index of the new entry, which the link test needs to set the entry's attributes.
zip_int64_t Add(zip_t* zip, const std::string& name, const std::string& bytes) {
  // libzip reads the buffer when the archive is closed, and frees it then (an
  // empty entry needs none).
  void* copy = bytes.empty() ? nullptr : std::malloc(bytes.size());
  if (copy) std::memcpy(copy, bytes.data(), bytes.size());
  // The last argument gives libzip the buffer to free. It is 0 for an empty entry, where there is
  // no buffer.
  zip_source_t* source = zip_source_buffer(zip, copy, bytes.size(), copy ? 1 : 0);
  return zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE);
}

// Keeps the pack and the folder it unpacks to side by side in a temporary folder, so a file that
// got out of `target` by one level would land where the test can look for it.
class DeckPackTest : public ::testing::Test {
 protected:
  // Must stay the first member: `pack` and `target` are worked out from it, and members are
  // initialised in the order they are declared.
  test::TempDir dir;
  fs::path pack = dir.Path() / "pack.zip";
  fs::path target = dir.Path() / "unpacked";

  UnpackResult Unpack() { return UnpackDeck(pack.string(), target.string()); }
  // Looks at the first problem only: it must contain `part` and start with the pack's path.
  // `target` must not even exist, so a refusal after some entries were unpacked would fail here.
  // From `target`, "../escaped.txt" would be the escaped.txt checked at the end.
  void ExpectRefused(const UnpackResult& r, const std::string& part) {
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.problems.empty());
    EXPECT_NE(r.problems.front().find(part), std::string::npos) << r.problems.front();
    // `rfind` from position 0 can match only at the very start, so this asks whether the message
    // begins with the path.
    EXPECT_EQ(r.problems.front().rfind(pack.string() + ": ", 0), 0u) << "names the pack: " << r.problems.front();
    EXPECT_FALSE(fs::exists(target)) << "nothing is unpacked";
    EXPECT_FALSE(fs::exists(dir.Path() / "escaped.txt"));
  }
};

// Packs two files that belong to the deck and three things that must stay behind: a link, the
// editor's scratch folder and a half-written file.
TEST_F(DeckPackTest, ExportThenUnpackGivesTheDecksFiles) {
  const fs::path deck = dir.Path() / "deck";
  fs::create_directories(deck / "pictures");
  test::WriteBytes(deck / "deck.json", "{\"name\": \"ours\"}");
  test::WriteBytes(deck / "pictures" / "a.png", std::string(5000, '\x7f'));
  fs::create_symlink("/etc/passwd", deck / "pictures" / "link.png");
  fs::create_directories(deck / ".card-editor");
  test::WriteBytes(deck / ".card-editor" / "preview-1.png", "half made");
  // The prefix comes from the writer itself, so the test's file is named as a real leftover would
  // be; the ending is made up.
  test::WriteBytes(AtomicFileWriter::TempPrefixFor((deck / "deck.json").string()) + "a1b2c3", "{");
  // An empty string means success; otherwise the text is the problem.
  ASSERT_EQ(ExportDeck(deck.string(), pack.string()), "");
  const UnpackResult r = Unpack();
  ASSERT_TRUE(r.ok) << r.problems.front();
  EXPECT_EQ(test::ReadBytes(target / "deck.json"), "{\"name\": \"ours\"}");
  EXPECT_EQ(test::ReadBytes(target / "pictures" / "a.png"), std::string(5000, '\x7f'));
  // `symlink_status` looks at the link itself. A plain `exists` follows it, and would call a link
  // with a missing target absent.
  EXPECT_FALSE(fs::exists(fs::symlink_status(target / "pictures" / "link.png"))) << "links are not packed";
  EXPECT_FALSE(fs::exists(target / ".card-editor")) << "the editor's scratch folder is not packed";
  EXPECT_FALSE(fs::exists(AtomicFileWriter::TempPrefixFor((target / "deck.json").string()) + "a1b2c3"))
      << "a half-written file is not packed";
}

// The label becomes part of the test's name, so it may hold only letters and digits. `problem` is
// the part of the message to look for.
struct HostileEntry {
  const char* label;
  const char* name;
  const char* problem;
};

class HostileEntryTest : public DeckPackTest, public ::testing::WithParamInterface<HostileEntry> {};

// An ordinary deck.json goes in first, so the test also shows that one bad entry refuses the whole
// pack.
TEST_P(HostileEntryTest, IsRefused) {
  MakeZip(pack, [&](zip_t* zip) {
    Add(zip, "deck.json", "{}");
    Add(zip, GetParam().name, "escaped");
  });
  ExpectRefused(Unpack(), GetParam().problem);
}

// "sounds/../../escaped.txt" goes one folder down and two up, so it ends one above the target
// although it starts inside. The backslash form must be refused like the one with a slash.
INSTANTIATE_TEST_SUITE_P(
    Names, HostileEntryTest,
    ::testing::Values(HostileEntry{"ParentFolder", "../escaped.txt", "would be written outside the deck's folder"},
                      HostileEntry{"DeepParent", "sounds/../../escaped.txt", "would be written outside"},
                      HostileEntry{"Absolute", "/tmp/escaped.txt", "would be written outside"},
                      HostileEntry{"Backslashes", "..\\escaped.txt", "would be written outside"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DeckPackTest, RefusesALink) {
  MakeZip(pack, [&](zip_t* zip) {
    Add(zip, "deck.json", "{}");
    // In a zip, a link is an entry whose content is the path it points to.
    const zip_int64_t link = Add(zip, "pictures/a.png", "/etc/passwd");
    // The Unix mode sits in the upper 16 bits of the external attributes, hence the shift. S_IFLNK
    // there is what makes the entry a link and not a plain file.
    zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(link), 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  });
  ExpectRefused(Unpack(), "entry \"pictures/a.png\" is a link");
}

TEST_F(DeckPackTest, RefusesAZipBomb) {
  MakeZip(pack, [&](zip_t* zip) { Add(zip, "sounds/a.ogg", std::string(50u << 20, '\0')); });
  // Makes sure the pack is a fair example: 50 MiB of zeros in less than 1 MiB is a ratio above 50.
  ASSERT_LT(fs::file_size(pack), 1u << 20);
  ExpectRefused(Unpack(), "times its packed size");
}

TEST_F(DeckPackTest, RefusesEntriesAboveTheSizeLimits) {
  PackLimits limits;
  limits.maxEntryBytes = 1000;
  limits.maxTotalBytes = 1500;
  // Set far above the sizes used here, so that runs of one letter, which pack very small, are
  // refused for their size and not for their ratio.
  limits.ratioFreeBytes = 1u << 20;
  // 1200 bytes is over the limit of 1000 for one entry but under the 1500 for the pack, so the
  // entry limit has to answer.
  MakeZip(pack, [&](zip_t* zip) { Add(zip, "big.png", std::string(1200, 'x')); });
  const UnpackResult big = UnpackDeck(pack.string(), target.string(), limits);
  ExpectRefused(big, "unpacks to 1200 bytes, more than 1000");
  // Each entry's 800 bytes is within the 1000 allowed, but together they make 1600, over the 1500
  // for the pack.
  MakeZip(pack, [&](zip_t* zip) {
    Add(zip, "a.png", std::string(800, 'x'));
    Add(zip, "b.png", std::string(800, 'y'));
  });
  ExpectRefused(UnpackDeck(pack.string(), target.string(), limits), "unpacks to 1600 bytes, more than the 1500");
}

TEST_F(DeckPackTest, RefusesOneEntryMoreThanTheLimit) {
  PackLimits limits;
  limits.maxEntries = 10;
  MakeZip(pack, [&](zip_t* zip) {
    // The entries are empty, so their number is what the pack is refused for and not their size.
    for (int i = 0; i < 11; ++i) Add(zip, "e" + std::to_string(i), "");
  });
  ExpectRefused(UnpackDeck(pack.string(), target.string(), limits), "holds 11 entries, more than the 10");
  MakeZip(pack, [&](zip_t* zip) {
    for (int i = 0; i < 10; ++i) Add(zip, "e" + std::to_string(i), "");
  });
  // This pack has no deck.json and may be refused for other reasons, so the test asks only that no
  // problem is about the number of entries.
  for (const std::string& problem : UnpackDeck(pack.string(), target.string(), limits).problems)
    EXPECT_EQ(problem.find("entries, more than"), std::string::npos) << "ten is within the limit: " << problem;
  // The limit a pack meets unless told otherwise, as docs/decks.md gives it.
  EXPECT_EQ(PackLimits{}.maxEntries, 2000u);
}

TEST_F(DeckPackTest, RefusesWhatIsNoZip) {
  test::WriteBytes(pack, "a letter, not a pack");
  ExpectRefused(Unpack(), "not a deck pack");
}

}  // namespace
}  // namespace kc::decks
