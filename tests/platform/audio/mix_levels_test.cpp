// The listener's levels: each player takes its role's level, an unknown role the
// effects', and the players' own volumes stay as they are.
#include <gtest/gtest.h>

#include "platform/audio/audio_player.h"
#include "platform/audio/audio_system.h"
#include "platform/core/scene_object.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

class MixLevelsTest : public test::EngineTest {};

TEST_F(MixLevelsTest, EachPlayerTakesItsRolesLevel) {
  const MixLevels levels{0.3f, 1.0f, 0.6f};
  for (const auto& [role, level] : std::vector<std::pair<std::string, float>>{
           {AudioPlayer::kMusicRole, 0.3f}, {AudioPlayer::kSpeechRole, 1.0f}, {"", 0.6f}}) {
    AudioPlayer* player = scene().CreateObject("p").AddComponent<AudioPlayer>();
    player->role = role;
    player->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(levels.For(*player), level) << role;
    EXPECT_FLOAT_EQ(player->volume, 0.5f);
  }
  engine().Audio().SetLevels(levels);
  EXPECT_FLOAT_EQ(engine().Audio().Levels().music, 0.3f);
}

}  // namespace
}  // namespace kc
