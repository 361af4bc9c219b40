// Pictures and sounds named by content files: a PNG's size with the authored
// pixels-per-unit and pivot, a WAV's length, and one shared copy of each.
#include <string>

#include <gtest/gtest.h>

#include "platform/assets/assets.h"
#include "platform/audio/audio_player.h"
#include "platform/render/sprite_view.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

// Relative to the asset folder EngineTest uses by default, as this fixture passes it no folder of
// its own.
constexpr const char* kDot = "loader/pictures/dot_4x2.png";  // 4 x 2 pixels

class MediaLoadingTest : public test::EngineTest {
 protected:
  Assets& assets() { return engine().GetAssets(); }
};

TEST_F(MediaLoadingTest, PictureKnowsItsSizeInPixelsAndUnits) {
  std::string error;
  SpritePtr sprite = assets().LoadSprite(kDot, 100, {0.5f, 0.5f}, error);
  ASSERT_NE(sprite, nullptr) << error;
  EXPECT_EQ(sprite->path, kDot);
  EXPECT_EQ(sprite->width, 4);
  EXPECT_EQ(sprite->height, 2);
  // Pixels divided by pixels per unit: 4 / 100 = 0.04 wide and 2 / 100 = 0.02 high.
  EXPECT_FLOAT_EQ(sprite->SizeInUnits().x, 0.04f);
  EXPECT_FLOAT_EQ(sprite->SizeInUnits().y, 0.02f);
}

TEST_F(MediaLoadingTest, PictureFieldTakesPixelsPerUnitAndPivotFromTheObjectForm) {
  SceneObject* media = assets().LoadTemplate("loader/templates/media.json");
  ASSERT_NE(media, nullptr);
  // A fault in the template would leave a field at its default, so this is checked before the
  // values are compared.
  EXPECT_TRUE(assets().Problems().empty());

  SpritePtr framed = media->GetComponent<SpriteView>()->sprite;
  ASSERT_NE(framed, nullptr);
  EXPECT_EQ(framed->width, 4);
  EXPECT_EQ(framed->height, 2);
  EXPECT_FLOAT_EQ(framed->pixelsPerUnit, 4);
  EXPECT_EQ(framed->pivot, (Vec2{0.25f, 1}));
  // The same picture at 4 pixels per unit: 4 / 4 = 1 wide and 2 / 4 = 0.5 high.
  EXPECT_FLOAT_EQ(framed->SizeInUnits().x, 1);
  EXPECT_FLOAT_EQ(framed->SizeInUnits().y, 0.5f);

  // A bare path takes the defaults.
  SpritePtr plain = media->FindChild("Plain")->GetComponent<SpriteView>()->sprite;
  ASSERT_NE(plain, nullptr);
  EXPECT_FLOAT_EQ(plain->pixelsPerUnit, 100);
  EXPECT_EQ(plain->pivot, (Vec2{0.5f, 0.5f}));
  EXPECT_NE(plain, framed);
}

// Compares pointers, not contents. Each later load changes just one of the three values, so a
// lookup that ignored the density or the pivot would return the first sprite and fail.
TEST_F(MediaLoadingTest, PictureIsSharedPerPathPixelsPerUnitAndPivot) {
  std::string error;
  SpritePtr a = assets().LoadSprite(kDot, 100, {0.5f, 0.5f}, error);
  ASSERT_NE(a, nullptr) << error;
  EXPECT_EQ(assets().LoadSprite(kDot, 100, {0.5f, 0.5f}, error), a);
  SpritePtr denser = assets().LoadSprite(kDot, 50, {0.5f, 0.5f}, error);
  SpritePtr pinned = assets().LoadSprite(kDot, 100, {0, 0}, error);
  ASSERT_NE(denser, nullptr);
  ASSERT_NE(pinned, nullptr);
  EXPECT_NE(denser, a);
  EXPECT_NE(pinned, a);
  EXPECT_FLOAT_EQ(denser->pixelsPerUnit, 50);
  EXPECT_EQ(pinned->pivot, (Vec2{0, 0}));
}

// frames counts one sample for all channels together, so a stereo file is not twice as long: at
// 8000 frames a second, 2000 frames last 0.25 seconds and 1000 last 0.125.
struct WavCase {
  const char* path;
  int channels;
  int frames;
  float seconds;
};

TEST_F(MediaLoadingTest, WavClipHasTheLengthOfItsFrames) {
  for (const WavCase& c : {WavCase{"loader/sounds/beep_quarter_second.wav", 1, 2000, 0.25f},
                           WavCase{"loader/sounds/stereo_eighth_second.wav", 2, 1000, 0.125f}}) {
    std::string error;
    ClipPtr clip = assets().LoadClip(c.path, error);
    ASSERT_NE(clip, nullptr) << c.path << ": " << error;
    EXPECT_EQ(clip->sampleRate, 8000) << c.path;
    EXPECT_EQ(clip->channels, c.channels) << c.path;
    EXPECT_EQ(clip->Frames(), c.frames) << c.path;
    EXPECT_FLOAT_EQ(clip->Length(), c.seconds) << c.path;
    // The first pointer is still held here, so this shows sharing while a clip is in use, not what
    // happens after its last owner lets go.
    EXPECT_EQ(assets().LoadClip(c.path, error), clip) << "decoded once: " << c.path;
  }
}

TEST_F(MediaLoadingTest, SoundFieldSharesTheDecodedClip) {
  SceneObject* media = assets().LoadTemplate("loader/templates/media.json");
  ASSERT_NE(media, nullptr);
  auto* player = media->GetComponent<AudioPlayer>();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->Clip(), nullptr);
  // The length of the stereo fixture, which the last line loads by its path.
  EXPECT_FLOAT_EQ(player->Clip()->Length(), 0.125f);
  EXPECT_FLOAT_EQ(player->volume, 0.5f);
  std::string error;
  // The template was loaded first, so equal pointers show that sounds named in a field and sounds
  // asked for directly share one copy.
  EXPECT_EQ(assets().LoadClip("loader/sounds/stereo_eighth_second.wav", error), player->Clip());
}

}  // namespace
}  // namespace kc
