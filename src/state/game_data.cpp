// Game state statics and their operations.
#include "state/game_data.h"

#include "engine/prefs/prefs_store.h"
#include "engine/scene/engine.h"
#include "state/prefs_keys.h"
#include "state/room_choice.h"
#include "state/tutorial_state.h"

namespace game {

// Holds the shared level, tutorial and room-choice state and moves progress between it and the
// stored preferences. Init reads the tutorial flag; SetNewLevel resets the counters for
// CurrentLevel, which must therefore be set first.
GameData::Statics GameData::statics;
TutorialState::Statics TutorialState::statics;
RoomChoice::Statics RoomChoice::statics;

void GameData::Init() {
  bOutOfTime = false;
  TutorialShown = engine::Prefs::GetInt(prefs_keys::kTutorial, 0);
  TutorialState::statics.bTutorial = TutorialShown < 1;
  TutorialState::statics.TutorialPhase = TutorialStep::NotStarted;
}

void GameData::SetNewLevel() {
  bOutOfTime = false;
  // Room 1 gets 300 - 15 = 285 seconds, room 10 gets 150.
  TimeLeft = kBaseLevelSeconds - kSecondsLessPerRoom * CurrentLevel;
  HintsLeft = 1;
  VideoHints = 3;
  CompletedTasks = 0;
}

void GameData::UnlockLevel() {
  // Only the newest open room unlocks another: replaying room 2 with LastLevel 5 changes nothing.
  if (CurrentLevel == LastLevel && CurrentLevel <= kRooms - 1) LastLevel = CurrentLevel + 1;
  int stored = engine::Prefs::GetInt(prefs_keys::kLastLevel, 1);
  // The stored value only rises, so a run that began again at room 1 keeps earlier progress.
  if (stored < LastLevel) engine::Prefs::SetInt(prefs_keys::kLastLevel, LastLevel);
}

void GameData::TuturialOver() {
  TutorialShown = 1;
  engine::Prefs::SetInt(prefs_keys::kTutorial, 1);
}

GlobalVariables::Statics GlobalVariables::statics;

void GlobalVariables::Awake() {
  engine().DontDestroyOnLoad(&gameObject());
  firstTimeMainScene = false;
  applicationID = kApplicationId;
}

}  // namespace game
