// The title screen and the map as the game builds them, played through taps: the locked rooms'
// note, the Settings panel's switches and what each of them changes.
#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "engine/core/device_clock.h"
#include "engine/ui/ui.h"
#include "frontend/daily_rewards.h"
#include "frontend/menu_manager.h"
#include "frontend/scene_controllers.h"
#include "room/room_scene.h"
#include "scenes/scenes.h"
#include "state/game_data.h"
#include "state/player_options.h"
#include "state/prefs_keys.h"
#include "support/fresh_statics.h"
#include "support/harness.h"

using namespace engine;
using game::GameData;

namespace {

struct FrontScreens : ::testing::Test {
  test::FreshStatics fresh;
  test::Harness h;
  Engine& e = h.engine();

  void Open(const std::string& scene) {
    scenes::RegisterAll(e, {});
    scenes::CreateKeptObjects(e, scene, {});
    e.LoadSceneNow(scene);
    h.Frames(2);
  }
  void TapOn(const std::string& name) {
    SceneObject* o = e.Find(name);
    ASSERT_TRUE(o) << name;
    h.Tap(*o);
  }
  int Played(const char* clip) { return e.audio().CountPlayed(clip); }
  SceneObject* Note() {
    auto* map = e.FindComponent<game::MapScene>();
    return map ? map->LockedRoomNote.get() : nullptr;
  }
};

}  // namespace

TEST_F(FrontScreens, ALockedRoomSaysWhichRoomToTidyFirst) {
  Open("Map");
  ASSERT_TRUE(Note());
  EXPECT_FALSE(Note()->ActiveInHierarchy());

  for (int tap = 0; tap < 2; ++tap) {
    TapOn("ButtonPlayRoom2");
    EXPECT_EQ(Played("error"), tap + 1);
    ASSERT_TRUE(Note()->ActiveInHierarchy());
    EXPECT_EQ(Note()->Find("Text")->GetComponent<Text>()->text, "Tidy room 1 first");
    h.Seconds(1.5f);  // a second tap keeps the note up for its full time again
  }
  EXPECT_TRUE(Note()->ActiveInHierarchy());
  h.Seconds(game::MapScene::kLockedNoteSeconds - 1.4f);
  EXPECT_FALSE(Note()->ActiveInHierarchy());
  EXPECT_EQ(e.ActiveSceneName(), "Map");

  // An open room takes the tap as before: no sound of refusal, no note, the room loads.
  GameData::LastLevel = 2;
  e.LoadSceneNow("Map");
  h.Frames(2);
  TapOn("ButtonPlayRoom2");
  EXPECT_EQ(Played("error"), 2);
  EXPECT_FALSE(Note()->ActiveInHierarchy());
  h.Seconds(0.4f);
  EXPECT_EQ(e.ActiveSceneName(), "Room");
  EXPECT_EQ(game::RoomScene::selectedRoom, 2);  // the room the map chose is the one built
  EXPECT_EQ(GameData::CurrentLevel, 2);
}

TEST_F(FrontScreens, EachOptionIsOffUntilItsSwitchIsTappedAndIsSavedAtOnce) {
  Open("Home");
  TapOn("btnSettings");
  h.Seconds(1);
  for (game::PlayerOption option : game::PlayerOptions::kAll) {
    const std::string key = game::PlayerOptions::Key(option);
    SceneObject* sw = e.Find("btn" + key);
    ASSERT_TRUE(sw) << key;
    auto* look = sw->GetComponent<Image>();
    const SpritePtr off = look->sprite;
    EXPECT_FALSE(game::PlayerOptions::IsOn(option)) << key;
    EXPECT_FALSE(Prefs::HasKey(key)) << key;  // nothing is written until the player chooses
    h.Tap(*sw);
    EXPECT_EQ(Prefs::GetInt(key, -1), 1) << key;
    EXPECT_NE(look->sprite, off) << key;
    h.Tap(*sw);
    EXPECT_EQ(Prefs::GetInt(key, -1), 0) << key;
    EXPECT_EQ(look->sprite, off) << key;
  }
}

TEST_F(FrontScreens, LargerTextGrowsTheHelpAndTheMessagesByAQuarter) {
  Open("Home");
  SceneObject* help = e.FindComponent<game::HomeScene>()->PopUpHelp.get();
  Text* body = help->Find("AnimationHolder/Text")->GetComponent<Text>();
  Text* title = help->Find("AnimationHolder/Title")->GetComponent<Text>();
  const float bodySize = body->fontSize, titleSize = title->fontSize;
  TapOn("btnSettings");
  h.Seconds(1);
  TapOn("btnLargeText");
  EXPECT_FLOAT_EQ(body->fontSize, bodySize * 1.25f);
  EXPECT_FLOAT_EQ(title->fontSize, titleSize);  // titles and buttons keep their size
  // Built anew with the option on, a scene starts with the larger text.
  e.LoadSceneNow("Home");
  h.Frames(2);
  help = e.FindComponent<game::HomeScene>()->PopUpHelp.get();
  EXPECT_FLOAT_EQ(help->Find("AnimationHolder/Text")->GetComponent<Text>()->fontSize, bodySize * 1.25f);
}

TEST_F(FrontScreens, KeptUnlockedRoomsOpenFromTheRunsFirstMapUntilStartingOver) {
  auto openRooms = [&] {
    int open = 0;
    for (int room = 1; room <= 8; ++room) open += e.Find("ButtonPlayRoom" + std::to_string(room))->GetComponent<Button>()->interactable;
    return open;
  };
  Prefs::SetInt(game::prefs_keys::kLastLevel, 5);
  Open("Map");
  EXPECT_EQ(openRooms(), 1);  // off: a run starts with room 1 only

  Prefs::SetInt(game::prefs_keys::kKeepUnlocked, 1);
  game::PlayerOptions::statics = {};  // a new run
  GameData::LastLevel = 1;
  e.LoadSceneNow("Map");
  h.Frames(2);
  EXPECT_EQ(openRooms(), 5);
  EXPECT_EQ(GameData::LastLevel, 5);

  e.FindComponent<game::MapScene>()->btnBackYes();
  e.LoadSceneNow("Map");
  h.Frames(2);
  EXPECT_EQ(openRooms(), 1);
  EXPECT_EQ(Prefs::GetInt(game::prefs_keys::kLastLevel), 5);
}

TEST_F(FrontScreens, RelaxedPlayHasNoClockAndNeverRunsOut) {
  Prefs::SetInt(game::prefs_keys::kTutorial, 1);
  Prefs::SetInt(game::prefs_keys::kRelaxedMode, 1);
  e.drawEnabled = false;
  Open("Room");
  const int start = GameData::TimeLeft;
  EXPECT_EQ(start, 285);
  for (const char* name : {"ClockBG", "txtTimeLeft", "btnAddTime"}) EXPECT_EQ(e.Find(name), nullptr) << name;
  h.Seconds(static_cast<float>(start) + 20);
  EXPECT_EQ(GameData::TimeLeft, start);
  EXPECT_FALSE(GameData::bOutOfTime);
  EXPECT_EQ(Played("timeCountdown"), 0);
  EXPECT_EQ(game::MenuManager::activeMenu, "");
}

// A button looks as it works: a pop-up opening over it, a pointer passing over it and a press that
// slides off it leave it drawn as before (a slid-off press only takes no click), and the next
// press works.
TEST_F(FrontScreens, ButtonsKeepTheirLookAfterPopUpsHoversAndSlidOffPresses) {
  Open("Home");
  auto* home = e.FindComponent<game::HomeScene>();
  SceneObject* help = e.Find("btnHelp");
  SceneObject* privacy = e.Find("btnPrivacy");
  ASSERT_TRUE(home && help && privacy);
  auto drawn = [&](SceneObject* o) {
    const DrawCommand* c = e.renderer().last().FindBySource(o);
    return c ? c->color : Color{0, 0, 0, 0};
  };
  const Color normal = drawn(help);
  ASSERT_EQ(normal.a, 1.0f);
  const Vec2 empty = h.ScreenPointOf(*e.Find("Logo"));  // a picture that takes no touch

  h.Tap(*help);
  h.Seconds(1);
  ASSERT_TRUE(home->PopUpHelp->ActiveSelf());
  h.Tap(*home->PopUpHelp->Find("AnimationHolder/btnClose"));
  h.Seconds(3);
  EXPECT_FALSE(home->PopUpHelp->ActiveSelf());
  EXPECT_EQ(drawn(help), normal) << "a pop-up opened over the help button";

  h.Move(h.ScreenPointOf(*privacy));
  h.Move(empty);
  h.Seconds(0.5f);
  EXPECT_EQ(drawn(privacy), normal) << "the pointer passed over the privacy button";

  // Pressed, slid off and back, released on it: no click, and no lasting change of look.
  h.Press(h.ScreenPointOf(*privacy));
  h.Move(empty);
  h.Move(h.ScreenPointOf(*privacy));
  h.Release(h.ScreenPointOf(*privacy));
  h.Seconds(1);
  EXPECT_FALSE(home->PopUpPrivacy->ActiveSelf());
  EXPECT_EQ(drawn(privacy), normal) << "after a slid-off press";
  h.Tap(*privacy);
  h.Seconds(1);
  EXPECT_TRUE(home->PopUpPrivacy->ActiveSelf()) << "the next press works";
}

// The sixth day of the calendar, played as the player does: its panel leaves after Collect, and
// Play then goes to the map. The day and its reward stay as they are.
TEST_F(FrontScreens, TheSixthDaysRewardPanelLeavesAfterCollectAndPlayWorks) {
  auto clock = std::make_shared<FixedClock>(LocalDateTime{2026, 5, 14, 9, 30, 0});
  DeviceClock::Use(clock);
  Prefs::SetInt(game::prefs_keys::kTutorial, 1);
  Prefs::SetString(game::prefs_keys::kVremeQuit, FormatDateTime({2026, 5, 13, 12, 0, 0}));
  Prefs::SetInt(game::prefs_keys::kLevelReward, 5);
  Open("Home");
  h.Seconds(1.5f);
  ASSERT_EQ(game::DailyRewards::LevelReward, 6);
  TapOn("btnCollect");
  h.Seconds(3);
  EXPECT_EQ(e.Find("DailyReward/AnimationHolder/Body/CoinsHolder/AnimationHolder/Text")->GetComponent<Text>()->text, "1000");
  TapOn("btnPlay");
  h.Seconds(0.6f);
  EXPECT_EQ(e.ActiveSceneName(), "Map");
  EXPECT_EQ(game::DailyRewards::LevelReward, 6);
  EXPECT_EQ(Prefs::GetInt(game::prefs_keys::kLevelReward), 6);
  DeviceClock::Use(nullptr);
}
