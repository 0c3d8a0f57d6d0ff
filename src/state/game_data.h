// The state of the level being played and of this run of the app, shared as statics, and the four
// operations that prepare a level, unlock rooms and record the tutorial.
#pragma once
#include <cstdint>
#include <string>

#include "content/items_data.h"
#include "engine/scene/component.h"

namespace game {

class GameData {
 public:
  // The shared state, with its values at program start: `statics = {}` puts it all back.
  struct Statics {
    int32_t CurrentLevel = 1;
    int32_t LastLevel = 1;
    int32_t TimeLeft = 285;
    bool bOutOfTime = false;
    int32_t VideoBonusTime = 30;
    int32_t CompletedTasks = 0;
    int32_t TotalTasks = 24;
    int32_t HintsLeft = 1;
    int32_t VideoHints = 3;
    bool bWatchVideoReady = false;
    bool bWatchVideoStart = false;
    float AnimationInactiveTime = 3.0f;
    bool TestTutorial = false;
    int32_t TutorialShown = 0;
  };
  static Statics statics;
  static inline int32_t& CurrentLevel = statics.CurrentLevel;
  static inline int32_t& LastLevel = statics.LastLevel;
  static inline int32_t& TimeLeft = statics.TimeLeft;
  static inline bool& bOutOfTime = statics.bOutOfTime;
  static inline int32_t& VideoBonusTime = statics.VideoBonusTime;
  static inline int32_t& CompletedTasks = statics.CompletedTasks;
  static inline int32_t& TotalTasks = statics.TotalTasks;
  static inline int32_t& HintsLeft = statics.HintsLeft;
  static inline int32_t& VideoHints = statics.VideoHints;
  static inline bool& bWatchVideoReady = statics.bWatchVideoReady;
  static inline bool& bWatchVideoStart = statics.bWatchVideoStart;
  static inline float& AnimationInactiveTime = statics.AnimationInactiveTime;
  static inline bool& TestTutorial = statics.TestTutorial;
  static inline int32_t& TutorialShown = statics.TutorialShown;

  static constexpr int kRooms = ItemsData::kLastRoom;
  static constexpr int kBaseLevelSeconds = 300;
  static constexpr int kSecondsLessPerRoom = 15;

  static void Init();
  static void SetNewLevel();
  static void UnlockLevel();
  static void TuturialOver();
};

// An app-wide object that survives scene loads.
class GlobalVariables : public engine::Component {
 public:
  std::string_view TypeName() const override { return "GlobalVariables"; }
  // Kept for the run of the app, with their values at program start: `statics = {}` puts them back.
  struct Statics {
    bool firstTimeMainScene = false;
    std::string applicationID;
  };
  static Statics statics;
  static inline bool& firstTimeMainScene = statics.firstTimeMainScene;
  static inline std::string& applicationID = statics.applicationID;
  // The application id, a build setting.
  static constexpr const char* kApplicationId = "com.tidyrooms.game";
  void Awake() override;
};

}  // namespace game
