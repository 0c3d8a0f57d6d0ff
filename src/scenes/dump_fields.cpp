// Registration of the dumped game values.
#include "scenes/dump_fields.h"

#include "ads/my_ad_controller.h"
#include "audio/sound_manager.h"
#include "frontend/escape_button_manager.h"
#include "engine/core/i18n.h"
#include "engine/core/state_dump.h"
#include "state/language_choice.h"
#include "frontend/menu_manager.h"
#include "room/cleaning_tool.h"
#include "room/item.h"
#include "room/room_scene.h"
#include "room/tutorial.h"
#include "state/game_data.h"
#include "state/player_options.h"
#include "room/goal_outlines.h"

namespace scenes {

namespace {
// Registers game state with the engine's state dump under text keys, each with a function that
// reads the value when called and turns it into JSON. Value serves plain static fields: it
// captures the field's address, not a copy, so a dump shows the present value and the field must
// live as long as the registration. RegisterDumpFields passes it the static members of the game's
// classes, while RegisterSceneIndependentDumpFields writes its own functions for what must be
// computed, looked up or checked first.
template <class T>
void Value(const char* key, const T* field) {
  engine::StateDump::RegisterValue(key, [field](engine::Engine&) { return nlohmann::json(*field); });
}
}  // namespace

// The keys are plain strings, so renaming a member leaves its key as it was. Only static members
// fit here: the address of a non-static one is a pointer to member, which Value does not accept.
void RegisterDumpFields() {
  using game::GameData;
  Value("GameData.CurrentLevel", &GameData::CurrentLevel);
  Value("GameData.LastLevel", &GameData::LastLevel);
  Value("GameData.TimeLeft", &GameData::TimeLeft);
  Value("GameData.bOutOfTime", &GameData::bOutOfTime);
  Value("GameData.VideoBonusTime", &GameData::VideoBonusTime);
  Value("GameData.CompletedTasks", &GameData::CompletedTasks);
  Value("GameData.TotalTasks", &GameData::TotalTasks);
  Value("GameData.HintsLeft", &GameData::HintsLeft);
  Value("GameData.VideoHints", &GameData::VideoHints);
  Value("GameData.bWatchVideoReady", &GameData::bWatchVideoReady);
  Value("GameData.bWatchVideoStart", &GameData::bWatchVideoStart);
  Value("GameData.AnimationInactiveTime", &GameData::AnimationInactiveTime);
  Value("GameData.TestTutorial", &GameData::TestTutorial);
  Value("GameData.TutorialShown", &GameData::TutorialShown);
  Value("GlobalVariables.firstTimeMainScene", &game::GlobalVariables::firstTimeMainScene);
  Value("GlobalVariables.applicationID", &game::GlobalVariables::applicationID);

  Value("RoomScene.bTaskAnim", &game::RoomScene::bTaskAnim);
  Value("RoomScene.bPause", &game::RoomScene::bPause);
  Value("RoomScene.bMoreOptionsMenu", &game::RoomScene::bMoreOptionsMenu);
  Value("RoomScene.selectedRoom", &game::RoomScene::selectedRoom);
  Value("RoomScene.ToolActionsLeft", &game::RoomScene::ToolActionsLeft);
  Value("Item.bCleaning", &game::Item::bCleaning);
  Value("Item.TopBorder", &game::Item::TopBorder);
  Value("Item.LeftBorder", &game::Item::LeftBorder);
  Value("CleaningTool.activeToolNo", &game::CleaningTool::activeToolNo);
  Value("CleaningTool.bCleaning", &game::CleaningTool::bCleaning);
  Value("Tutorial.bTutorial", &game::Tutorial::bTutorial);
  Value("Tutorial.TutorialPhase", &game::Tutorial::TutorialPhase);
  Value("MenuManager.activeMenu", &game::MenuManager::activeMenu);
  Value("SoundManager.soundOn", &game::SoundManager::soundOn);
  Value("SoundManager.musicOn", &game::SoundManager::musicOn);
}

}  // namespace scenes

namespace scenes {

// Each option is captured by value because the loop variable is gone by the time a dump runs. The
// keys come from kAll, so an option added there is dumped without a change here.
void RegisterSceneIndependentDumpFields() {
  // The player's options as they stand, and what they change that is not already dumped.
  for (game::PlayerOption option : game::PlayerOptions::kAll)
    engine::StateDump::RegisterValue(std::string("PlayerOptions.") + game::PlayerOptions::Key(option),
                                     [option](engine::Engine&) { return nlohmann::json(game::PlayerOptions::IsOn(option)); });
  engine::StateDump::RegisterValue("PlayerOptions.textScale", [](engine::Engine&) { return nlohmann::json(game::PlayerOptions::TextScale()); });
  // The language the texts are in, and the player's stored choice ("" follows the system).
  engine::StateDump::RegisterValue("Language.current", [](engine::Engine&) { return nlohmann::json(engine::i18n::Current()); });
  engine::StateDump::RegisterValue("Language.stored", [](engine::Engine&) { return nlohmann::json(game::LanguageChoice::Stored()); });
  // The one value here that uses the engine passed in, so the count is for the engine being
  // dumped.
  engine::StateDump::RegisterValue("GoalOutlines.shown", [](engine::Engine& e) { return nlohmann::json(game::GoalOutlines::CountShown(e)); });
  engine::StateDump::RegisterValue("EscapeButtonManager.EscapeButonFunctionStack", [](engine::Engine&) {
    return nlohmann::json(game::EscapeButtonManager::EscapeButonFunctionStack);
  });
  // The host pointer is read at each dump, so a host set after registration still shows. While
  // there is none, the value is an empty array, not null.
  engine::StateDump::RegisterValue("hostCalls", [](engine::Engine&) {
    return game::myAdController::host ? nlohmann::json(game::myAdController::host->calls()) : nlohmann::json::array();
  });
}

}  // namespace scenes
