// The level's countdown: one tick a second while the level runs, the blinking and ticking last ten
// seconds, and the out-of-time report once no finishing animation is left.
#include "room/game_timer.h"

#include <algorithm>

#include "ads/my_ad_controller.h"
#include "audio/sound_manager.h"
#include "engine/core/log.h"
#include "room/cleaning_tool.h"
#include "room/item.h"
#include "room/messages.h"
#include "room/room_scene.h"
#include "room/tutorial.h"
#include "state/game_data.h"
#include "state/player_options.h"

namespace game {

namespace {
constexpr const char* kTick = "TimerTick";
constexpr const char* kBlinkFlag = "bTimerBlink";
constexpr float kTickPeriod = 1.0f;
constexpr int kExtraTimeSeconds = 60;
constexpr int kCountdownFrom = 10;
constexpr int kTestLogAt = 3;

bool InCountdown(int timeLeft) { return timeLeft >= 1 && timeLeft <= kCountdownFrom; }
}  // namespace

const engine::CallTable<GameTimer> GameTimer::calls = {
    {"TimerTick", &GameTimer::TimerTick},
    {"StopTimer", &GameTimer::StopTimer},
    {"TimeBtnClick", &GameTimer::TimeBtnClick},
    {"AddTimeCallback", &GameTimer::AddTimeCallback},
};

std::string GameTimer::ClockText(int timeLeft) {
  timeLeft = std::max(timeLeft, 0);
  const int seconds = timeLeft % 60;
  return std::to_string(timeLeft / 60) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

void GameTimer::Start() {
  InvokeRepeating(kTick, 0, kTickPeriod);
  if (txtTimeLeft) animTimeLeft = txtTimeLeft->gameObject().GetComponent<engine::Animator>();
}

void GameTimer::TimerTick() {
  // Relaxed play has no clock: the time stays as the room began, nothing blinks, ticks or runs out.
  if (PlayerOptions::RelaxedMode()) {
    if (txtTimeLeft) txtTimeLeft->text = ClockText(GameData::TimeLeft);
    return;
  }
  if (!RoomScene::bPause) {
    if (!Tutorial::bTutorial) GameData::TimeLeft -= 1;
    if (GameData::TimeLeft <= 0) {
      GameData::TimeLeft = 0;
      // A task finishing at zero still counts: the report waits for a later tick.
      if (!CleaningTool::bCleaning && !Item::bCleaning) {
        SendRequired(&gameObject(), "OutOfTime");
        GameData::bOutOfTime = true;
      }
    }
  }
  const int timeLeft = GameData::TimeLeft;
  if (txtTimeLeft) txtTimeLeft->text = ClockText(timeLeft);
  if (animTimeLeft) animTimeLeft->SetBool(kBlinkFlag, InCountdown(timeLeft));
  if (!bTestWatchVideo3Sec && timeLeft <= kTestLogAt) {
    engine::Log::Info("test10s");
    bTestWatchVideo3Sec = true;
  }
  if (SoundManager* sm = SoundManager::Instance()) {
    if (InCountdown(timeLeft)) sm->Play_TimeCountdown();
    else sm->Stop_TimeCountdown();
  }
}

void GameTimer::StopTimer() {
  CancelInvoke(kTick);
  if (txtTimeLeft) txtTimeLeft->text = ClockText(GameData::TimeLeft);
  if (animTimeLeft) animTimeLeft->SetBool(kBlinkFlag, false);
  if (SoundManager* sm = SoundManager::Instance()) sm->Stop_TimeCountdown();
}

void GameTimer::TimeBtnClick() {
  if (myAdController::_AdController) myAdController::_AdController->AddTimes();
  else engine::Log::Warning("No host bridge: the extra-time request is dropped");
}

void GameTimer::AddTimeCallback() { GameData::TimeLeft += kExtraTimeSeconds; }

}  // namespace game
