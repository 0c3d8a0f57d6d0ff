// Whole-game play with a game pad alone: the autoplayer's choices made with the focus cursor,
// every one of them a pad button (the d-pad, A, B, the shoulders) handed to the engine as the pad's
// own events; and a pad unplugged while the cursor holds something puts it back. (Each room alone,
// from several start layouts, is a row of the ways of playing in autoplay_test.cpp.)
#include <gmock/gmock.h>

#include <cmath>

#include "engine/scene/engine.h"
#include "play/play_fixture.h"
#include "playtest/cursor_input.h"
#include "room/hand.h"

namespace playtest {
namespace {

using game::AutoPlayer;
using game::GameData;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr uint64_t kSeeds = 2;
constexpr float kRoomLimit = 300;

PlayOptions Pad(int room, bool tutorial = false) {
  return {.room = room, .seed = 1, .tutorial = tutorial, .draw = false, .cursor = std::make_shared<game::PadInput>()};
}

void ExpectWonWithThePad(PlayWorld& p) {
  EXPECT_EQ(p.player().outcome, AutoPlayer::Outcome::won);
  EXPECT_EQ(GameData::CompletedTasks, GameData::TotalTasks);
  EXPECT_EQ(p.player().refusals, 0);
  EXPECT_THAT(p.ErrorLines(), IsEmpty());
  EXPECT_EQ(p.engine().input.lastDevice, engine::InputDevice::Pad);
  EXPECT_TRUE(p.engine().input.keysHeld.empty());
}

// From the first room with its tutorial to the last room, each won and the next level pressed with
// the pad.
TEST(PadPlay, FromTheTutorialThroughEveryRoom) {
  for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    PlayOptions o = Pad(1, /*tutorial=*/true);
    o.seed = seed;
    o.advance = true;
    PlayWorld p(o);
    p.Play(kRoomLimit * game::RoomScene::kFinalRoom);
    EXPECT_EQ(p.player().roomsWon, game::RoomScene::kFinalRoom);
    EXPECT_EQ(p.player().room, game::RoomScene::kFinalRoom);
    ExpectWonWithThePad(p);
    EXPECT_EQ(engine::Prefs::GetInt(game::prefs_keys::kTutorial, 0), 1) << "the tutorial was completed";
    const std::vector<std::string> lines = p.PlayerLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_THAT(lines[0], HasSubstr(" onto Cobweb"));
  }
}

// The pad in charge unplugged while the cursor holds an item: the item goes back where it was
// lifted from, as the back button would put it.
TEST(PadPlay, UnpluggedWhileHoldingPutsTheItemBack) {
  PlayWorld p(Pad(2));
  game::Hand* hand = nullptr;
  ASSERT_TRUE(p.RunUntil([&] { return (hand = game::Hand::Of(p.engine())) && hand->Holding(); }, 60)) << "the cursor never lifted anything";
  SceneObject* held = hand->HeldObject();
  ASSERT_NE(held, nullptr);
  const engine::Vec3 liftedAt = held->transform().Position();
  // The player takes over from here: the stick carries it off.
  p.player().SetEnabled(false);
  engine::PlatformEvent push{engine::PlatformEvent::Type::PadStick, {}, 0, 0};
  push.pad = 0;
  push.stick = {0.8f, 0.4f};
  p.engine().InjectEvent(push);
  p.Run(0.4f);
  ASSERT_TRUE(hand->Holding());
  const engine::Vec3 carried = held->transform().Position();
  ASSERT_GT(std::hypot(carried.x - liftedAt.x, carried.y - liftedAt.y), 0.5f) << "the stick moved it";
  engine::PlatformEvent unplug{engine::PlatformEvent::Type::PadRemoved, {}, 0, 0};
  unplug.pad = 0;
  p.engine().InjectEvent(unplug);
  p.Run(1);
  EXPECT_FALSE(hand->Holding());
  const engine::Vec3 now = held->transform().Position();
  EXPECT_NEAR(now.x, liftedAt.x, 0.01f);
  EXPECT_NEAR(now.y, liftedAt.y, 0.01f);
  EXPECT_TRUE(p.engine().input.pads.empty());
  EXPECT_THAT(p.ErrorLines(), IsEmpty());
}

}  // namespace
}  // namespace playtest
