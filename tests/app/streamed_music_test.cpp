// The shipped music is never held decoded: once the main scene has loaded and the
// splash's preparation of it has run, each music player's clip keeps only its
// encoded file, so the game's memory does not hold minutes of samples.
#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/sound_clip.h"
#include "support/engine_fixture.h"

namespace kc::app {
namespace {

class StreamedMusicTest : public test::EngineTest {
 protected:
  StreamedMusicTest() : EngineTest(KC_ASSETS_DIR) { RegisterGameComponents(engine().Registry()); }
};

TEST_F(StreamedMusicTest, EveryMusicPlayerOfTheMainSceneHoldsItsTrackEncoded) {
  engine().PrepareScene("main");
  Step(3);
  ASSERT_TRUE(engine().LoadFirstScene("main"));
  Step();

  int music = 0;
  scene().ForEachComponent([&](Component& c) {
    auto* player = dynamic_cast<AudioPlayer*>(&c);
    if (!player || player->role != AudioPlayer::kMusicRole) return;
    ++music;
    ASSERT_TRUE(player->Clip()) << player->GetObject().Name();
    EXPECT_TRUE(player->Clip()->Streamed()) << player->GetObject().Name();
    EXPECT_TRUE(player->Clip()->samples.empty()) << player->GetObject().Name();
    EXPECT_GT(player->Clip()->Length(), 8.0f) << player->GetObject().Name();
  });
  EXPECT_EQ(music, 3);
  EXPECT_TRUE(logs.empty());
}

}  // namespace
}  // namespace kc::app
