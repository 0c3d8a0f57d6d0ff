// The state of the level being played and of this run of the app, shared as statics, and the four
// operations that prepare a level, unlock rooms and record the tutorial.
#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/component.h"

namespace game {

class GameData {
 public:
  static int32_t CurrentLevel;
  static int32_t LastLevel;
  static int32_t TimeLeft;
  static bool bOutOfTime;
  static int32_t VideoBonusTime;
  static int32_t CompletedTasks;
  static int32_t TotalTasks;
  static int32_t HintsLeft;
  static int32_t VideoHints;
  static bool bWatchVideoReady;
  static bool bWatchVideoStart;
  static float AnimationInactiveTime;
  static bool TestTutorial;
  static int32_t TutorialShown;

  static constexpr int kRooms = 8;
  static constexpr int kBaseLevelSeconds = 300;
  static constexpr int kSecondsLessPerRoom = 15;

  static void Init();
  static void SetNewLevel();
  static void UnlockLevel();
  static void TuturialOver();

  // Puts every field back to its value at program start (tests and the runner's fresh starts).
  static void ResetToStaticDefaults();
};

// An app-wide object that survives scene loads.
class GlobalVariables : public engine::Component {
 public:
  std::string_view TypeName() const override { return "GlobalVariables"; }
  static bool firstTimeMainScene;
  static std::string applicationID;
  // The application id, a build setting.
  static constexpr const char* kApplicationId = "com.tidyrooms.game";
  void Awake() override;
};

}  // namespace game
