// Whole-game play with the keyboard alone: the autoplayer's choices made with the focus cursor,
// every one of them a key pressed through the platform's event queue. (Each room alone, from
// several start layouts, is a row of the ways of playing in autoplay_test.cpp.)
#include <gmock/gmock.h>

#include "play/play_fixture.h"

namespace playtest {
namespace {

using game::AutoPlayer;
using game::GameData;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr uint64_t kSeeds = 3;
constexpr float kRoomLimit = 300;

PlayOptions Keys(int room, bool tutorial = false) {
  return {.room = room, .seed = 1, .tutorial = tutorial, .draw = false, .cursor = std::make_shared<game::KeyboardInput>()};
}

void ExpectWon(PlayWorld& p) {
  EXPECT_EQ(p.player().outcome, AutoPlayer::Outcome::won);
  EXPECT_EQ(GameData::CompletedTasks, GameData::TotalTasks);
  EXPECT_EQ(p.player().refusals, 0);
  EXPECT_THAT(p.ErrorLines(), IsEmpty());
}

// From the intro's first room: the tutorial's four steps are followed with keys, then the room won.
TEST(KeyboardPlay, FollowsTheTutorialAndWinsRoomOne) {
  for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    PlayOptions o = Keys(1, /*tutorial=*/true);
    o.seed = seed;
    PlayWorld p(o);
    p.Play(kRoomLimit);
    ExpectWon(p);
    EXPECT_EQ(game::Tutorial::TutorialPhase, game::TutorialStep::Over);
    const std::vector<std::string> lines = p.PlayerLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_THAT(lines[0], HasSubstr(" onto Cobweb"));
    EXPECT_EQ(lines[3], "tap the hint button");
  }
}

// From the intro (the title screen's play button, the map's first room, the tutorial) through the
// eight rooms in a row, each "next level" pressed with keys too.
TEST(KeyboardPlay, PlaysFromTheIntroThroughEveryRoom) {
  for (uint64_t seed = 1; seed <= 2; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    PlayOptions o = Keys(1, /*tutorial=*/true);
    o.seed = seed;
    o.advance = true;
    o.scene = "Intro";
    PlayWorld p(o);
    p.Play(kRoomLimit * game::RoomScene::kFinalRoom);
    EXPECT_EQ(p.player().roomsWon, game::RoomScene::kFinalRoom);
    const std::vector<std::string> lines = p.PlayerLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "press btnPlay");
    EXPECT_EQ(lines[1], "press ButtonPlayRoom1");
    EXPECT_EQ(p.player().refusals, 0);
    EXPECT_THAT(p.ErrorLines(), IsEmpty());
  }
}

}  // namespace
}  // namespace playtest
