// Room values and targets for the state dump. Every value is null while no room is loaded.
#include "scenes/room_dump.h"

#include <string>

#include "ads/my_ad_controller.h"
#include "engine/core/state_dump.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"
#include "frontend/escape_button_manager.h"
#include "frontend/menu_manager.h"
#include "room/game_timer.h"
#include "room/particles_controller.h"
#include "room/room_scene.h"
#include "room/tutorial.h"

namespace scenes {

namespace {

using engine::Engine;
using engine::SceneObject;
using Json = nlohmann::json;

// Looked up afresh on every call, so the callbacks registered below keep no pointer into a scene
// that may since have been unloaded.
game::RoomScene* Room(Engine& e) { return e.FindComponent<game::RoomScene>(); }

// An unset reference dumps as null, while a label that exists but is blank dumps as "", so the two
// cases stay distinct.
Json TextOf(const engine::Ref<engine::Text>& t) { return t ? Json(t->text) : Json(); }

// Targets are scene objects, so a component reference such as the clock's text resolves to the
// object it sits on; a SceneObject reference is already the answer. The branch is picked at
// compile time for each T.
template <class T>
SceneObject* ObjectOf(const engine::Ref<T>& r) {
  if constexpr (std::is_same_v<T, SceneObject>) return r.get();
  else return r ? &r->gameObject() : nullptr;
}

// "@RoomScene.<field>" for a reference field of the room controller.
template <class T>
void RoomTarget(const std::string& field, engine::Ref<T> game::RoomScene::*member) {
  // Captures the pointer to member, not a room or the field's value, so registration can run
  // before any room exists and each query reads the current reference. The name and the member are
  // paired only by the caller.
  engine::StateDump::RegisterTarget("RoomScene." + field, [member](Engine& e) -> SceneObject* {
    game::RoomScene* room = Room(e);
    return room ? ObjectOf(room->*member) : nullptr;
  });
}

template <class T>
void TutorialTarget(const std::string& field, engine::Ref<T> game::Tutorial::*member) {
  engine::StateDump::RegisterTarget("Tutorial." + field, [member](Engine& e) -> SceneObject* {
    // The tutorial component is disabled when it is not due; its markers are still there.
    game::RoomScene* room = Room(e);
    // The layout adds the tutorial to the same object as the room controller, so it is fetched
    // from there.
    game::Tutorial* tut = room ? room->gameObject().GetComponent<game::Tutorial>() : nullptr;
    return tut ? ObjectOf(tut->*member) : nullptr;
  });
}

// The reader runs only when a room exists and may take it by reference unchecked. A flag that is
// off therefore dumps as false, and null means there is no room.
template <class F>
void RoomValue(const std::string& key, F read) {
  engine::StateDump::RegisterValue(key, [read](Engine& e) -> Json {
    game::RoomScene* room = Room(e);
    return room ? Json(read(*room)) : Json();
  });
}

}  // namespace

// Only registers callbacks and reads nothing from a room, so it can run before the scene is built.
void RegisterRoomDump() {
  using engine::StateDump;
  using R = game::RoomScene;

  StateDump::RegisterValue("GameTimer.txtTimeLeft", [](Engine& e) -> Json {
    game::RoomScene* room = Room(e);
    game::GameTimer* timer = room ? room->gameObject().GetComponent<game::GameTimer>() : nullptr;
    return timer ? TextOf(timer->txtTimeLeft) : Json();
  });
  StateDump::RegisterValue("GameTimer.clockShown", [](Engine& e) -> Json {
    game::RoomScene* room = Room(e);
    game::GameTimer* timer = room ? room->gameObject().GetComponent<game::GameTimer>() : nullptr;
    // Checks the whole parent chain, not just the text's own flag. Relaxed play deactivates the
    // clock's text, so this gives false there, while a missing timer or text gives null.
    return timer && timer->txtTimeLeft ? Json(timer->txtTimeLeft->gameObject().ActiveInHierarchy()) : Json();
  });
  StateDump::RegisterValue("RoomScene.txtCompletedTasks", [](Engine& e) { R* r = Room(e); return r ? TextOf(r->txtCompletedTasks) : Json(); });
  StateDump::RegisterValue("RoomScene.txtAllTasks", [](Engine& e) { R* r = Room(e); return r ? TextOf(r->txtAllTasks) : Json(); });
  StateDump::RegisterValue("RoomScene.txtHintsLeft", [](Engine& e) { R* r = Room(e); return r ? TextOf(r->txtHintsLeft) : Json(); });
  StateDump::RegisterValue("openPopUps", [](Engine& e) -> Json {
    if (!Room(e)) return Json();
    Json names = Json::array();
    // With a room loaded but no such container, the result is an empty array rather than null.
    // Pop-ups already marked for destruction are left out even if still active.
    if (SceneObject* popUps = e.Find("Canvas/PopUps"))
      for (SceneObject* p : popUps->children())
        if (p->ActiveSelf() && !p->destroyPending()) names.push_back(p->name);
    return names;
  });
  StateDump::RegisterValue("EscapeButtonManager.EscapeButonFunctionStack", [](Engine& e) -> Json {
    // The stack is static and does not belong to the room, so the room check is what makes it null
    // outside one.
    return Room(e) ? Json(game::EscapeButtonManager::EscapeButonFunctionStack) : Json();
  });
  StateDump::RegisterValue("hostCalls", [](Engine& e) -> Json {
    if (!Room(e)) return Json();
    // A room without a host gives an empty list, keeping null for "no room".
    return game::myAdController::host ? Json(game::myAdController::host->calls()) : Json::array();
  });
  RoomValue("RoomScene.videoBonusHints", [](R& r) { return r.videoBonusHints; });
  RoomValue("RoomScene.videoBonusTime", [](R& r) { return r.videoBonusTime; });
  RoomValue("RoomScene.bHintActivated", [](R& r) { return r.bHintActivated; });
  RoomValue("RoomScene.bVideoBonusHintActivated", [](R& r) { return r.bVideoBonusHintActivated; });
  RoomValue("RoomScene.menuWatchVideoName", [](R& r) { return r.menuWatchVideoName; });

  RoomTarget("PopUpCrossPromotion", &R::PopUpCrossPromotion);
  RoomTarget("PopUpPause", &R::PopUpPause);
  RoomTarget("PopUpLevelCompleted", &R::PopUpLevelCompleted);
  RoomTarget("PopUpLevelFailed", &R::PopUpLevelFailed);
  RoomTarget("PopUpWatchVideoForTime", &R::PopUpWatchVideoForTime);
  RoomTarget("PopUpVideoNotAvailable", &R::PopUpVideoNotAvailable);
  RoomTarget("PopUpWIN", &R::PopUpWIN);
  // Resolves to the object carrying the component: the pop-up "Canvas" here, and "TaskParticles"
  // for psController.
  RoomTarget("menuManager", &R::menuManager);
  RoomTarget("BtnSoundIcon", &R::BtnSoundIcon);
  RoomTarget("BtnMenuBG", &R::BtnMenuBG);
  RoomTarget("animMoreOptionsMenu", &R::animMoreOptionsMenu);
  RoomTarget("BlockAll", &R::BlockAll);
  RoomTarget("HintBg", &R::HintBg);
  RoomTarget("LevelBg", &R::LevelBg);
  RoomTarget("animTasks", &R::animTasks);
  // This key also names a value registered above: the value gives the label's text, the target
  // gives its object.
  RoomTarget("txtAllTasks", &R::txtAllTasks);
  RoomTarget("txtCompletedTasks", &R::txtCompletedTasks);
  RoomTarget("txtHintsLeft", &R::txtHintsLeft);
  RoomTarget("imgHintsLeft", &R::imgHintsLeft);
  RoomTarget("btnHintsLeft", &R::btnHintsLeft);
  RoomTarget("psController", &R::psController);

  using T = game::Tutorial;
  // Some markers can be null even in a loaded room: the layout leaves F1End, F2Start, F3Start and
  // F3End unset when no item of the room fits that step.
  TutorialTarget("F1Start", &T::F1Start);
  TutorialTarget("F1End", &T::F1End);
  TutorialTarget("F2Start", &T::F2Start);
  TutorialTarget("F3Start", &T::F3Start);
  TutorialTarget("F3End", &T::F3End);
  TutorialTarget("F4Start", &T::F4Start);
  TutorialTarget("btnHints", &T::btnHints);
  // The pointer object starts inactive, but the target resolves all the same, since activity is
  // not checked.
  TutorialTarget("animPointer", &T::animPointer);

  // Written out by hand because the two target helpers accept only members of RoomScene and
  // Tutorial.
  StateDump::RegisterTarget("GameTimer.txtTimeLeft", [](Engine& e) -> SceneObject* {
    game::RoomScene* room = Room(e);
    game::GameTimer* timer = room ? room->gameObject().GetComponent<game::GameTimer>() : nullptr;
    return timer ? ObjectOf(timer->txtTimeLeft) : nullptr;
  });
}

}  // namespace scenes
