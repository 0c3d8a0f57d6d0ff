// The process-wide flags through which items, tools, the timer, the tutorial, the particles and the
// pop-ups coordinate, with their values at program start.
#include "frontend/menu_manager.h"
#include "room/cleaning_tool.h"
#include "room/item.h"
#include "room/room_scene.h"
#include "room/tutorial.h"

namespace game {

bool RoomScene::bTaskAnim = false;
bool RoomScene::bPause = true;
bool RoomScene::bMoreOptionsMenu = false;
int32_t RoomScene::selectedRoom = 1;
std::array<int32_t, 3> RoomScene::ToolActionsLeft = {0, 0, 0};

bool Item::bCleaning = false;
float Item::TopBorder = 0;
float Item::LeftBorder = 0;

int32_t CleaningTool::activeToolNo = 0;
bool CleaningTool::bCleaning = false;

bool Tutorial::bTutorial = false;
int32_t Tutorial::TutorialPhase = 0;
engine::Ref<Tutorial> Tutorial::Instance;

std::string MenuManager::activeMenu;

void ResetSharedFlags() {
  RoomScene::bTaskAnim = false;
  RoomScene::bPause = true;
  RoomScene::bMoreOptionsMenu = false;
  RoomScene::selectedRoom = 1;
  RoomScene::ToolActionsLeft = {0, 0, 0};
  Item::bCleaning = false;
  Item::TopBorder = 0;
  Item::LeftBorder = 0;
  CleaningTool::activeToolNo = 0;
  CleaningTool::bCleaning = false;
  Tutorial::bTutorial = false;
  Tutorial::TutorialPhase = 0;
  Tutorial::Instance.reset();
  MenuManager::activeMenu.clear();
}

}  // namespace game
