// The level timer in a room: the clock text, the countdown and its last ten seconds, the
// out-of-time report and what holds it back, the tutorial's frozen clock, and extra time.
#include <gtest/gtest.h>

#include "room_test_fixture.h"

using namespace roomtest;
using game::GameData;
using game::GameTimer;
using game::RoomScene;

namespace {

class GameTimerTest : public RoomFixture {
 protected:
  // Ticks come once a second; after the start pause each call runs exactly one.
  void Tick(int n = 1) { h().Seconds(static_cast<float>(n)); }
  // Reads the animator's flag, so it tells what the timer last asked for, not what is drawn.
  bool Blinking() { return obj().animTimeLeft->GetBool("bTimerBlink"); }
  std::string Clock() { return obj().txtTimeLeft->text; }
  // Asks the sound itself, because the play count never falls and so can't show that the countdown
  // was silenced.
  bool CountdownPlaying() { return game::SoundManager::Instance()->timeCountdown->isPlaying(); }
};

}  // namespace

TEST(GameTimerClock, ClockTextIsMinutesAndTwoDigitSeconds) {
  // 285 is 4 × 60 + 45. Seconds are padded, so 9 gives "0:09", while minutes take as many digits
  // as they need, as 630 shows.
  const std::pair<int, const char*> cases[] = {{285, "4:45"}, {65, "1:05"}, {9, "0:09"}, {0, "0:00"}, {630, "10:30"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(GameTimer::ClockText(seconds), text) << seconds;
}

TEST_F(GameTimerTest, ClockStandsThroughTheStartPauseThenCountsDown) {
  // Stops short of the first counted tick at 2 s, so the full 285 must still stand.
  h().Seconds(1.5f);
  EXPECT_EQ(Clock(), "4:45");
  EXPECT_EQ(GameData::TimeLeft, 285);
  w().PastStartPause();  // 3.6 s into the level: the ticks at 2 s and 3 s counted
  EXPECT_EQ(GameData::TimeLeft, 283);
  EXPECT_EQ(Clock(), "4:43");
}

TEST_F(GameTimerTest, LastTenSecondsBlinkAndTickThenTimeRunsOutOnce) {
  w().PastStartPause();
  // Starts two above the threshold: the first tick gives 11, still quiet, and the second gives 10,
  // where the blinking and the sound begin.
  GameData::TimeLeft = 12;
  Tick();
  EXPECT_EQ(Clock(), "0:11");
  EXPECT_FALSE(Blinking());
  EXPECT_EQ(w().Played("timeCountdown"), 0);
  Tick();
  EXPECT_EQ(Clock(), "0:10");
  EXPECT_TRUE(Blinking());
  EXPECT_EQ(w().Played("timeCountdown"), 1);
  // From 10 down to 4, one short of the value at which the line is logged.
  Tick(6);
  EXPECT_FALSE(h().Logged("test10s"));
  Tick();  // 0:03
  EXPECT_EQ(h().log->Count("test10s"), 1);
  Tick(2);
  EXPECT_FALSE(GameData::bOutOfTime);
  Tick();
  EXPECT_EQ(Clock(), "0:00");
  EXPECT_FALSE(Blinking());
  EXPECT_FALSE(CountdownPlaying());
  // One play for each value from 10 down to 1, and none at 0.
  EXPECT_EQ(w().Played("timeCountdown"), 10);
  EXPECT_TRUE(GameData::bOutOfTime);
  EXPECT_TRUE(w().Active(obj().popUpLevelFailed));
  // Further ticks at zero must neither take the time below zero nor repeat the report.
  Tick(3);
  EXPECT_EQ(GameData::TimeLeft, 0);
  EXPECT_EQ(h().log->Count("test10s"), 1);
  EXPECT_EQ(w().HostCalls("ShowAD"), 1);  // the out-of-time report went out once
}

TEST_F(GameTimerTest, OutOfTimeWaitsWhileAnItemOrAToolIsFinishing) {
  w().PastStartPause();
  GameData::TimeLeft = 1;
  // Either flag alone holds the report back, so they are raised in turn. The time reaches zero
  // under the first and stays there, which means the report has to be tried again on later ticks
  // and not just on the one that reaches zero.
  game::Item::bCleaning = true;
  Tick();
  EXPECT_EQ(GameData::TimeLeft, 0);
  EXPECT_FALSE(GameData::bOutOfTime);
  game::Item::bCleaning = false;
  game::CleaningTool::bCleaning = true;
  Tick();
  EXPECT_FALSE(GameData::bOutOfTime);
  EXPECT_FALSE(w().Active(obj().popUpLevelFailed));
  game::CleaningTool::bCleaning = false;
  Tick();
  EXPECT_TRUE(GameData::bOutOfTime);
  EXPECT_TRUE(w().Active(obj().popUpLevelFailed));
}

TEST_F(GameTimerTest, WhilePausedTheClockStandsButIsStillShown) {
  w().PastStartPause();
  RoomScene::bPause = true;
  GameData::TimeLeft = 8;
  // The tick still runs while paused: it rewrites the text, sets the blinking and plays the sound
  // once, but takes nothing off the 8.
  Tick();
  EXPECT_EQ(GameData::TimeLeft, 8);
  EXPECT_EQ(Clock(), "0:08");
  EXPECT_TRUE(Blinking());
  EXPECT_EQ(w().Played("timeCountdown"), 1);
}

TEST_F(GameTimerTest, DuringTheTutorialTheClockNeverMovesAndPauseIsRefused) {
  Boot({.tutorialDone = false});
  EXPECT_TRUE(obj().tutorial->enabled());
  EXPECT_TRUE(game::Tutorial::bTutorial);
  w().PastStartPause();
  // With a single second left, one counted tick would already end the level, so five ticks show
  // that none counts.
  GameData::TimeLeft = 1;
  Tick(5);
  EXPECT_EQ(GameData::TimeLeft, 1);
  EXPECT_FALSE(GameData::bOutOfTime);
  w().room().btnPauseClick();
  EXPECT_FALSE(w().Active(obj().popUpPause));
}

TEST_F(GameTimerTest, ExtraTimeAddsAMinuteThroughTheHost) {
  w().PastStartPause();
  w().timer().TimeBtnClick();
  EXPECT_EQ(w().HostCalls("AddTimes"), 1);
  EXPECT_TRUE(h().Logged("<color=yellow>AddTimes</color>"));
  // The tick leaves 5, inside the last ten seconds, so the added minute also has to end the
  // blinking and the sound. 5 + 60 gives 65, and the next tick shows 1:04.
  GameData::TimeLeft = 6;
  Tick();
  ASSERT_TRUE(Blinking());
  ASSERT_EQ(obj().camera->SendMessage("AddTimeCallback"), 1);  // the host's answer, by name as the bridge sends it
  EXPECT_EQ(GameData::TimeLeft, 65);
  Tick();
  EXPECT_EQ(Clock(), "1:04");
  EXPECT_FALSE(Blinking());
  EXPECT_FALSE(CountdownPlaying());
}

TEST_F(GameTimerTest, StoppedClockKeepsItsLastValueAndNeverTicksAgain) {
  w().PastStartPause();
  GameData::TimeLeft = 7;
  Tick();
  ASSERT_TRUE(Blinking());
  ASSERT_EQ(obj().camera->SendMessage("StopTimer"), 1);
  // Checked without a tick in between: stopping must itself end the blinking and the sound, since
  // no later tick will do it.
  EXPECT_EQ(Clock(), "0:06");
  EXPECT_FALSE(Blinking());
  EXPECT_FALSE(CountdownPlaying());
  // Longer than the 6 seconds left, so a clock still running would reach zero and report.
  Tick(10);
  EXPECT_EQ(GameData::TimeLeft, 6);
  EXPECT_FALSE(GameData::bOutOfTime);
}
