// One reset for every owner of game statics; each owner's defaults are written once, in its struct.
#include "scenes/game_statics.h"

#include "engine/core/i18n.h"
#include "engine/resources/late_data.h"

#include "audio/sound_manager.h"
#include "frontend/daily_rewards.h"
#include "frontend/escape_button_manager.h"
#include "frontend/menu_manager.h"
#include "frontend/rate.h"
#include "frontend/scene_controllers.h"
#include "room/cleaning_tool.h"
#include "room/item.h"
#include "room/room_scene.h"
#include "room/tutorial.h"
#include "state/game_data.h"
#include "state/player_options.h"
#include "state/room_choice.h"

namespace scenes {

// Assigning `{}` replaces each struct whole, so a field added to one with its default initialiser
// is reset with no change here, while a new owner needs a line of its own.
void ResetGameStatics() {
  game::GameData::statics = {};
  game::GlobalVariables::statics = {};
  game::RoomScene::statics = {};
  game::Item::statics = {};
  game::CleaningTool::statics = {};
  game::Tutorial::statics = {};
  game::TutorialState::statics = {};
  game::RoomChoice::statics = {};
  game::MenuManager::statics = {};
  game::SoundManager::statics = {};
  game::EscapeButtonManager::statics = {};
  game::Rate::statics = {};
  game::DailyRewards::statics = {};
  game::PlayerOptions::statics = {};
  game::SplashScene::statics = {};
  // Engine state has no `statics` struct to assign, so it goes back through its own call;
  // CreateSoundManager asks LateData which sound files are still pending.
  engine::LateData::Reset();
  // The language is engine state too, put back by selecting "en" again.
  engine::i18n::Use("en", nullptr);
}

}  // namespace scenes
