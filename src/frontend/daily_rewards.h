// The six-day reward calendar: on the first visit of a new calendar day the panel slides in with
// today's cell lit, and the collect button counts the day's coins up before the panel slides out
// (on the sixth day the coins show at once).
#pragma once
#include <string>

#include "engine/core/device_clock.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/ui/ui.h"

namespace game {

class DailyRewards : public engine::Component {
 public:
  std::string_view TypeName() const override { return "DailyRewards"; }
  static const engine::CallTable<DailyRewards> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }

  static constexpr int kDays = 6;
  static constexpr int kCountSteps = 10;
  static constexpr float kCountStepSeconds = 0.07f;
  static constexpr float kDepartDelay = 0.2f;
  static constexpr const char* kPanelName = "DailyReward";
  static constexpr const char* kMoneyTextPath = "DailyReward/AnimationHolder/Body/CoinsHolder/AnimationHolder/Text";
  static constexpr const char* kArrivalState = "DailyRewardArrival";
  static constexpr const char* kDepartingState = "DailyRewardDeparting";
  static constexpr const char* kDayState = "DailyRewardDay";

  // Kept for the run of the app; `statics = {}` puts it back to its value at program start.
  struct Statics {
    int LevelReward = 0;
  };
  static Statics statics;
  static inline int& LevelReward = statics.LevelReward;
  static const int DailyRewardAmount[kDays + 1];

  bool rewardCompleted = false;
  int sixDayCount = 1;
  engine::Ref<engine::Text> moneyText;
  engine::LocalDateTime quitTime;
  std::string enterDay, enterMonth, enterYear;
  std::string quitDay, quitMonth, quitYear;

  // How today relates to the stored last moment.
  enum class Outcome { Nothing, NextDay, Restart };
  static Outcome Compare(const engine::LocalDateTime& today, const engine::LocalDateTime& quit);
  // The calendar day that follows `day` on a next day or after a restart.
  static int NewDay(int day, Outcome outcome);

  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void Collect();
  void TakeReward();
  void TakeSixthReward();
  engine::Routine moneyCounter(int kolicina);

 private:
  void HideAfterSixtDay();
  engine::Routine SixthDayCollected();
  void StoreQuitTime();
  static void PlayOn(engine::SceneObject* object, const char* state);
};

}  // namespace game
