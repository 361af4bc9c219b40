// A phone's HEIC photo (what an iPhone takes unless set to "Most Compatible"), as a
// browser that does not convert it hands it over: refused with a message naming the
// format and saying what to do, while other unreadable files keep the plain message.
#include <string>

#include <gtest/gtest.h>

#include "own_decks/card_picture.h"
#include "support/deck_media_fixture.h"
#include "support/engine_fixture.h"

namespace kc::decks {
namespace {

// The start of an ISO media file: its "ftyp" box with `brand`, then junk.
std::string IsoMedia(const std::string& brand) {
  return std::string("\0\0\0\x18", 4) + "ftyp" + brand + std::string("\0\0\0\0", 4) + "mif1heic" + "mdat-junk";
}

TEST(CardPictureHeicTest, AHeicPhotoIsRefusedByNameAndOtherFilesAsBefore) {
  test::TempDir dir;
  struct Case {
    const char* file;
    std::string bytes;
    bool heic;
  };
  const Case cases[] = {
      {"IMG_0001.HEIC", IsoMedia("heic"), true},
      {"burst.heic", IsoMedia("heix"), true},
      {"still.heif", IsoMedia("mif1"), true},
      {"photo.jpg", IsoMedia("heic"), true},  // the name does not decide; the content does
      {"clip.mp4", IsoMedia("isom"), false},  // the same box, a video's brand
      {"short.heic", "\0\0\0\x18" "ftyp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::WriteBytes(dir.Path() / c.file, c.bytes);
    std::string error;
    EXPECT_FALSE(MakeCardPicture((dir.Path() / c.file).string(), (dir.Path() / "card.png").string(), error));
    if (c.heic) {
      EXPECT_EQ(error.rfind("is a HEIC (or HEIF) photo, which cannot be read here; use a PNG or JPEG file", 0), 0u)
          << error;
      EXPECT_NE(error.find("Most Compatible"), std::string::npos) << error;
    } else {
      EXPECT_EQ(error, "is not a picture this tool can read; use a PNG or JPEG file");
    }
  }
}

}  // namespace
}  // namespace kc::decks
