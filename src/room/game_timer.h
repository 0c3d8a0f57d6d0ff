// The level's countdown: ticks once a second while the level runs, blinks and ticks through the
// last ten seconds, and tells the room when the time is up.
#pragma once
#include <string>

#include "engine/anim/animator.h"
#include "engine/scene/component.h"
#include "engine/ui/ui.h"

namespace game {

class GameTimer : public engine::Component {
 public:
  std::string_view TypeName() const override { return "GameTimer"; }
  static const engine::CallTable<GameTimer> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }

  engine::Ref<engine::Text> txtTimeLeft;
  engine::Ref<engine::Animator> animTimeLeft;
  bool bTestWatchVideo3Sec = false;

  static std::string ClockText(int timeLeft);

  void Start() override;
  void TimerTick();
  void StopTimer();
  void TimeBtnClick();
  void AddTimeCallback();
};

}  // namespace game
