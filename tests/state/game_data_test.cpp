// Game state: preparing a level, unlocking rooms and recording the tutorial, through the real
// preferences store.
#include <gtest/gtest.h>

#include <filesystem>

#include "room/tutorial.h"
#include "state/game_data.h"
#include "state/prefs_keys.h"
#include "support/harness.h"
#include "support/fresh_statics.h"

using game::GameData;

namespace {
struct GameDataTest : ::testing::Test {
  void SetUp() override {
    test::ResetGameStatics();
  }
  test::Harness h;
};
}  // namespace

// The program starts its statics from a default GameData::Statics, so these are the values at program
// start whatever earlier tests changed; the reset puts back exactly those.
TEST_F(GameDataTest, StaticDefaults) {
  const GameData::Statics start;
  EXPECT_EQ(start.CurrentLevel, 1);
  EXPECT_EQ(start.LastLevel, 1);
  EXPECT_EQ(start.TimeLeft, 285);
  EXPECT_FALSE(start.bOutOfTime);
  EXPECT_EQ(start.VideoBonusTime, 30);
  EXPECT_EQ(start.CompletedTasks, 0);
  EXPECT_EQ(start.TotalTasks, 24);
  EXPECT_EQ(start.HintsLeft, 1);
  EXPECT_EQ(start.VideoHints, 3);
  EXPECT_FALSE(start.bWatchVideoReady);
  EXPECT_FALSE(start.bWatchVideoStart);
  EXPECT_FLOAT_EQ(start.AnimationInactiveTime, 3.0f);
  EXPECT_FALSE(start.TestTutorial);
  EXPECT_EQ(start.TutorialShown, 0);

  GameData::CurrentLevel = 5;
  GameData::TimeLeft = 12;
  GameData::bWatchVideoStart = true;
  GameData::TutorialShown = 1;
  test::ResetGameStatics();
  EXPECT_EQ(GameData::CurrentLevel, start.CurrentLevel);
  EXPECT_EQ(GameData::TimeLeft, start.TimeLeft);
  EXPECT_EQ(GameData::bWatchVideoStart, start.bWatchVideoStart);
  EXPECT_EQ(GameData::TutorialShown, start.TutorialShown);
  // The names the game uses are the struct's fields, not copies of them.
  EXPECT_EQ(&GameData::CurrentLevel, &GameData::statics.CurrentLevel);
}

TEST_F(GameDataTest, InitReadsTheTutorialFlag) {
  GameData::bOutOfTime = true;
  game::Tutorial::TutorialPhase = game::TutorialStep::WaitMove;
  GameData::Init();  // fresh install: no key
  EXPECT_FALSE(GameData::bOutOfTime);
  EXPECT_EQ(GameData::TutorialShown, 0);
  EXPECT_TRUE(game::Tutorial::bTutorial);
  EXPECT_EQ(game::Tutorial::TutorialPhase, game::TutorialStep::NotStarted);
  engine::Prefs::SetInt(game::prefs_keys::kTutorial, 1);
  GameData::Init();
  EXPECT_EQ(GameData::TutorialShown, 1);
  EXPECT_FALSE(game::Tutorial::bTutorial);
  engine::Prefs::SetString(game::prefs_keys::kTutorial, "1");  // a value of the wrong type reads as absent
  GameData::Init();
  EXPECT_EQ(GameData::TutorialShown, 0);
}

TEST_F(GameDataTest, SetNewLevelGivesEachRoomItsTime) {
  const int expected[] = {285, 270, 255, 240, 225, 210, 195, 180};
  for (int room = 1; room <= 8; ++room) {
    GameData::CurrentLevel = room;
    GameData::HintsLeft = 0;
    GameData::CompletedTasks = 5;
    GameData::TotalTasks = 17;
    GameData::bOutOfTime = true;
    GameData::SetNewLevel();
    EXPECT_EQ(GameData::TimeLeft, expected[room - 1]) << "room " << room;
    EXPECT_EQ(GameData::HintsLeft, 1);
    EXPECT_EQ(GameData::VideoHints, 3);
    EXPECT_EQ(GameData::CompletedTasks, 0);
    EXPECT_EQ(GameData::TotalTasks, 17);  // left for the room's set-up to count
    EXPECT_FALSE(GameData::bOutOfTime);
  }
}

TEST_F(GameDataTest, UnlockLevelCases) {
  struct Case {
    int current, last, stored;  // stored 0: key absent
    int lastAfter, storedAfter;  // storedAfter 0: key still absent
  };
  const Case cases[] = {
      {3, 3, 1, 4, 4},  // the newest room won: the next one opens and is stored
      {3, 3, 6, 4, 6},  // the store already knows more: it is not lowered
      {2, 5, 5, 5, 5},  // an earlier room again: nothing changes
      {7, 7, 0, 8, 8},
      {8, 8, 8, 8, 8},  // the last room never unlocks past 8
      {1, 1, 0, 2, 2},
  };
  for (const Case& c : cases) {
    engine::Prefs::DeleteAll();
    if (c.stored) engine::Prefs::SetInt(game::prefs_keys::kLastLevel, c.stored);
    GameData::CurrentLevel = c.current;
    GameData::LastLevel = c.last;
    GameData::UnlockLevel();
    EXPECT_EQ(GameData::LastLevel, c.lastAfter) << c.current << "/" << c.last;
    if (c.storedAfter) EXPECT_EQ(engine::Prefs::GetInt(game::prefs_keys::kLastLevel), c.storedAfter);
    else EXPECT_FALSE(engine::Prefs::HasKey(game::prefs_keys::kLastLevel));
  }
}

TEST_F(GameDataTest, TutorialOverIsStoredAndReadBackFromTheFile) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("tidyrooms-gamedata-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  {
    engine::Prefs::Use(engine::PrefsStore::OpenFile(dir / "prefs.json"));
    GameData::TuturialOver();
    EXPECT_EQ(GameData::TutorialShown, 1);
    ASSERT_TRUE(engine::Prefs::Save());
  }
  test::ResetGameStatics();
  engine::Prefs::Use(engine::PrefsStore::OpenFile(dir / "prefs.json"));  // the next run of the app
  GameData::Init();
  EXPECT_EQ(GameData::TutorialShown, 1);
  EXPECT_FALSE(game::Tutorial::bTutorial);
  engine::Prefs::Use(h.prefs);
  fs::remove_all(dir);
}
