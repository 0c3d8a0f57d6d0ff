// Game state statics and their operations.
#include "state/game_data.h"

#include "engine/prefs/prefs_store.h"
#include "engine/scene/engine.h"
#include "room/tutorial.h"
#include "state/prefs_keys.h"

namespace game {

int32_t GameData::CurrentLevel = 1;
int32_t GameData::LastLevel = 1;
int32_t GameData::TimeLeft = 285;
bool GameData::bOutOfTime = false;
int32_t GameData::VideoBonusTime = 30;
int32_t GameData::CompletedTasks = 0;
int32_t GameData::TotalTasks = 24;
int32_t GameData::HintsLeft = 1;
int32_t GameData::VideoHints = 3;
bool GameData::bWatchVideoReady = false;
bool GameData::bWatchVideoStart = false;
float GameData::AnimationInactiveTime = 3.0f;
bool GameData::TestTutorial = false;
int32_t GameData::TutorialShown = 0;

void GameData::Init() {
  bOutOfTime = false;
  TutorialShown = engine::Prefs::GetInt(prefs_keys::kTutorial, 0);
  Tutorial::bTutorial = TutorialShown < 1;
  Tutorial::TutorialPhase = TutorialStep::NotStarted;
}

void GameData::SetNewLevel() {
  bOutOfTime = false;
  TimeLeft = kBaseLevelSeconds - kSecondsLessPerRoom * CurrentLevel;
  HintsLeft = 1;
  VideoHints = 3;
  CompletedTasks = 0;
}

void GameData::UnlockLevel() {
  if (CurrentLevel == LastLevel && CurrentLevel <= kRooms - 1) LastLevel = CurrentLevel + 1;
  int stored = engine::Prefs::GetInt(prefs_keys::kLastLevel, 1);
  if (stored < LastLevel) engine::Prefs::SetInt(prefs_keys::kLastLevel, LastLevel);
}

void GameData::TuturialOver() {
  TutorialShown = 1;
  engine::Prefs::SetInt(prefs_keys::kTutorial, 1);
}

void GameData::ResetToStaticDefaults() {
  CurrentLevel = 1;
  LastLevel = 1;
  TimeLeft = 285;
  bOutOfTime = false;
  VideoBonusTime = 30;
  CompletedTasks = 0;
  TotalTasks = 24;
  HintsLeft = 1;
  VideoHints = 3;
  bWatchVideoReady = false;
  bWatchVideoStart = false;
  AnimationInactiveTime = 3.0f;
  TestTutorial = false;
  TutorialShown = 0;
}

bool GlobalVariables::firstTimeMainScene = false;
std::string GlobalVariables::applicationID;

void GlobalVariables::Awake() {
  engine().DontDestroyOnLoad(&gameObject());
  firstTimeMainScene = false;
  applicationID = kApplicationId;
}

}  // namespace game
