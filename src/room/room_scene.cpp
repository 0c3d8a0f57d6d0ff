// The room controller: builds the room from its table on the first frame, then counts tasks, ends
// the level, runs the out-of-time flow, and pauses and resumes the level (its hints and the videos
// for a hint or for time are room_hints.cpp).
#include "room/room_scene.h"

#include <algorithm>
#include <string>

#include "ads/my_ad_controller.h"
#include "audio/sound_manager.h"
#include "content/item_key.h"
#include "content/items_data.h"
#include "content/room_names.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics2d.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/engine.h"
#include "frontend/escape_button_manager.h"
#include "frontend/menu_manager.h"
#include "frontend/scene_controllers.h"
#include "room/cleaning_tool.h"
#include "room/item.h"
#include "room/messages.h"
#include "room/particles_controller.h"
#include "room/tutorial.h"
#include "state/game_data.h"

namespace game {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

namespace {

// The room layer and the hint layer each hold a container with the room's name, so RoomPath
// reaches the same anchor in either one by swapping this first part.
constexpr const char* kRoomLayer = "ImageBG";
constexpr const char* kHintLayer = "HelpImageBG";
constexpr const char* kBgName = "BG";
constexpr const char* kBorderName = "TopLeftBorder";
constexpr const char* kForegroundBlocker = "ForegroundBlockAll";
constexpr const char* kHintCopyPrefix = "HLP_";
constexpr const char* kHintSortingLayer = "HINT";
// Must stay equal to kHintCopyPrefix plus the item's name, because CreateHintCopy compares it with
// the renamed copy.
constexpr const char* kChandelierCopy = "HLP_Chandelier";
constexpr const char* kChandelierChild = "Chandelier";

constexpr float kRoomErrorSeconds = 8;
// The same text is a key in the call table below, is pushed for the back key and is compared when
// the pop-up closes, so all three must change together.
constexpr const char* kCloseMoreAppsEntry = "btnCloseMoreAppsClick";

// Screens wider than 16:9 get a slightly larger room picture, narrower ones a smaller one.
constexpr float kReferenceAspect = 1.7777778f;
// At 16:9 the scale is exactly 1. At 4:3 it is (1.778 - 1.333) * -0.07 + 1, about 0.97; at 2:1 it
// is about 1.016.
constexpr float kAspectScaleSlope = -0.07f;

// The tools' templates by slot, 1 to names::kToolSlots.
constexpr const char* kToolTemplates[] = {kDusterTemplate, kBrushTemplate, kSpongeTemplate};

bool IsMove(ItemActionType a) { return a == ItemActionType::move || a == ItemActionType::moveAndChangeSprite; }

// A free function has no engine() of its own, so it asks for the current engine, and does nothing
// when there is none.
void ReportMissing(const std::string& what, const std::string& path) {
  if (engine::Engine* e = engine::Engine::Current()) e->resources().ReportMissing(what, path);
}

}  // namespace

RoomScene::Statics RoomScene::statics;

// Lets these methods be reached by name. The texts are part of the contract with whoever calls by
// string, so renaming a method must leave its text alone or change the callers as well.
const engine::CallTable<RoomScene> RoomScene::calls = {
    {"TaskCompleted", &RoomScene::TaskCompleted},
    {"OutOfTime", &RoomScene::OutOfTime},
    {"btnTimeNoThanksClick", &RoomScene::btnTimeNoThanksClick},
    {"btnNextLevelClick", &RoomScene::btnNextLevelClick},
    {"btnReplayClick", &RoomScene::btnReplayClick},
    {"btnHomeClick", &RoomScene::btnHomeClick},
    {"ShowHint", &RoomScene::ShowHint},
    {"AddHintCallback", &RoomScene::AddHintCallback},
    {"FinishWatchingVideo", &RoomScene::FinishWatchingVideo},
    {"FinishWatchingVideoError", &RoomScene::FinishWatchingVideoError},
    {"btnClosePopUpVideoNotAvailable", &RoomScene::btnClosePopUpVideoNotAvailable},
    {"btnWatchVideoTime", &RoomScene::btnWatchVideoTime},
    {"btnPauseClick", &RoomScene::btnPauseClick},
    {"btnResumeGameClick", &RoomScene::btnResumeGameClick},
    {"btnMenuClick", &RoomScene::btnMenuClick},
    {"btnMoreAppsClick", &RoomScene::btnMoreAppsClick},
    {"btnCloseMoreAppsClick", &RoomScene::btnCloseMoreAppsClick},
    {"btnSoundClick", &RoomScene::btnSoundClick},
    {"ClickSound", &RoomScene::ClickSound},
    {"FadeOutHint2", &RoomScene::FadeOutHint2},
};

// ---- set-up ----

bool RoomScene::InputOpen() { return !bPause && MenuManager::activeMenu.empty() && CleaningTool::activeToolNo == 0; }

// Stricter than InputOpen: a level that has run out of time or is showing a hint does not wait for
// a move, even with no menu open and no tool active.
bool RoomScene::AwaitsMove() const { return InputOpen() && !GameData::bOutOfTime && !bHintActivated; }

// Scales the parent of the room picture and the hint layer by the same factor, so that the hint
// stays aligned with the room on every screen shape.
void RoomScene::Awake() {
  bTaskAnim = false;
  const float aspect = static_cast<float>(engine().screen.width) / static_cast<float>(engine().screen.height);
  const float s = (kReferenceAspect - aspect) * kAspectScaleSlope + 1;
  if (LevelBg && LevelBg->gameObject().parent()) LevelBg->gameObject().parent()->transform().SetLocalScale({s, s, s});
  if (HintBg) HintBg->gameObject().transform().SetLocalScale({s, s, s});
}

// Sets up the whole room in a fixed order: the tutorial decision, fresh counters, pictures,
// removal of the other rooms' objects, then tools and items. A content problem ends it before any
// of that, and a room left without tasks is turned away at the end.
void RoomScene::Start() {
  GameData::bWatchVideoReady = false;
  GameData::bWatchVideoStart = false;
  engine().SetMultiTouch(false);
  if (BtnSoundIcon) BtnSoundIcon->sprite = SoundManager::soundOn != 0 ? SoundOn : SoundOff;
  bMoreOptionsMenu = false;
  GameData::Init();
  if (!contentProblem.empty()) {
    RoomCannotOpen(contentProblem);
    return;
  }

  Tutorial* tutorial = gameObject().GetComponent<Tutorial>();
  // TestTutorial makes the tutorial due even when it has been shown before.
  const bool tutorialDue = GameData::TutorialShown == 0 || GameData::TestTutorial;
  if (!tutorial) {
    // Without its component the tutorial could never end, and every gate it closes would stay shut.
    if (tutorialDue) engine::Log::Error("The room has no Tutorial component; the tutorial is skipped");
    Tutorial::bTutorial = false;
  } else if (tutorialDue && (!tutorial->F2Start || !tutorial->F3Start)) {
    // A room whose layout gives the tutorial no change and move item to show (the tutorial is made
    // for the first room) would wait for them for ever with every input locked: it is skipped here
    // and runs in the first room the player enters that has them.
    engine::Log::Warning("This room has no items for the tutorial; it runs in room 1");
    tutorial->DestroyTut();
    Tutorial::bTutorial = false;
  } else if (tutorialDue) {
    tutorial->SetEnabled(true);
    Tutorial::bTutorial = true;
  } else {
    tutorial->DestroyTut();
    Tutorial::bTutorial = false;
  }

  // The hint layer stays active while the copies are built into it; FadeOutHint2 hides it at the
  // end of CreateItems.
  if (HintBg) HintBg->gameObject().SetActive(true);
  // CreateItem counts these and TotalTasks upwards, so they must start at zero or the previous
  // room's numbers would be carried into this one.
  ToolActionsLeft = {0, 0, 0};
  GameData::CurrentLevel = selectedRoom;
  GameData::TotalTasks = 0;
  GameData::CompletedTasks = 0;
  // The level is built paused. WaitStart lifts the pause after kStartPauseSeconds, unless
  // RoomCannotOpen stops it first.
  bPause = true;
  StartRoutine("WaitStart", WaitStart());
  GameData::SetNewLevel();

  if (txtCompletedTasks) txtCompletedTasks->text = "0";
  if (imgHintsLeft) SetHintBadge(GameData::HintsLeft);

  const std::string roomName = names::RoomContainer(selectedRoom);
  SceneObject* hintLayer = HintBg ? &HintBg->gameObject() : nullptr;
  SceneObject* roomLayer = LevelBg ? LevelBg->gameObject().parent() : nullptr;
  // The hint shows the same picture as the room, so one sprite serves both layers. If it does not
  // load, both keep the sprites they have.
  if (engine::SpritePtr bg = engine().resources().LoadSprite(RoomPicturePath(selectedRoom))) {
    if (hintLayer)
      if (SceneObject* hintBgObject = hintLayer->Find(kBgName))
        if (auto* image = hintBgObject->GetComponent<engine::Image>()) {
          image->sprite = bg;
          image->SetEnabled(true);
        }
    if (LevelBg) LevelBg->sprite = bg;
  }
  CleanLayer(hintLayer, roomName);
  CleanLayer(roomLayer, roomName);

  if (selectedRoom >= 1 && selectedRoom <= kFinalRoom) {
    // Rooms count from 1 and the table from 0, so room 1 reads entry 0. Both pictures get the same
    // shift, which keeps the hint's background in line with the room's.
    const engine::Vec2 shift{0, kPictureShiftY[selectedRoom - 1]};
    if (LevelBg) LevelBg->transform().SetAnchoredPosition(shift);
    if (hintLayer)
      if (SceneObject* hintBgObject = hintLayer->Find(kBgName)) hintBgObject->transform().SetAnchoredPosition(shift);
  }

  for (SceneObject* anchor : engine().FindAllWithTag(kAnchorTag))
    for (SceneObject* child : anchor->children()) engine().Destroy(child);

  // The canvases are placed on the camera only after the first frame's start hooks; the set-up
  // reads world positions of UI anchors (borders, start positions), so they are placed now.
  engine().renderer().LayoutCanvases();
  // Tools come first because CreateItem looks up each dirt item's tool in the array that this call
  // fills.
  CreateTools();
  CreateItems();
  // A room with nothing to do could never be won.
  if (GameData::TotalTasks == 0) RoomCannotOpen("it has no tasks");
}

// Ends a room that cannot be played: logs and reports the reason, keeps the level paused, hides
// both layers and starts the way back to the map. Start calls it either before building anything
// or after finding no tasks.
void RoomScene::RoomCannotOpen(const std::string& why) {
  const std::string what = "Room " + std::to_string(selectedRoom) + " cannot be played: " + why;
  engine::Log::Error(what);
  engine().ReportFailure(what);
  bPause = true;
  // Otherwise WaitStart would clear the pause set just above while the error message is open.
  StopRoutine("WaitStart");
  if (Tutorial* tutorial = gameObject().GetComponent<Tutorial>(); tutorial && Tutorial::bTutorial) {
    tutorial->DestroyTut();
    Tutorial::bTutorial = false;
  }
  // Nothing of the room is shown behind the message: the bins and pictures of the rooms' layers
  // are left as built, for every room at once.
  if (LevelBg && LevelBg->gameObject().parent()) LevelBg->gameObject().parent()->SetActive(false);
  if (HintBg) HintBg->gameObject().SetActive(false);
  if (txtRoomError)
    txtRoomError->SetText(
        engine::Tr("Room {n} cannot be opened: some of its files are missing or damaged. Reinstalling the game mends them.")
            .Arg("n", selectedRoom));
  StartRoutine("BackToMapAfterError", BackToMapAfterError());
}

// Shows the message for kRoomErrorSeconds and then loads the map without any action from the
// player. Touches are blocked only for the change of scene.
engine::Routine RoomScene::BackToMapAfterError() {
  // Opened once the pop-ups' animators have started, as every other pop-up of the room is.
  co_await engine::NextFrame();
  ShowPopUp(PopUpRoomError, "PopUpRoomError");
  co_await engine::Seconds(kRoomErrorSeconds);
  BlockTouches();
  engine().LoadScene(names::kMapScene);
}

// Removes the containers of the other rooms and keeps this room's container and the background,
// which are switched on in case the layout had them off. A missing layer is skipped.
void RoomScene::CleanLayer(SceneObject* layer, const std::string& keep) {
  if (!layer) return;
  // Works on a copy of the list, so that destroying a child cannot disturb the walk over the rest.
  const std::vector<SceneObject*> children(layer->children().begin(), layer->children().end());
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    SceneObject* child = *it;
    if (child->name != keep && child->name != kBgName) engine().Destroy(child);
    else child->SetActive(true);
  }
}

// Puts one tool into each slot. A missing slot or template leaves only that slot empty, and the
// others are still filled.
void RoomScene::CreateTools() {
  tools = CleaningTool::ReturnRoomTools(selectedRoom);
  for (int k = 1; k <= names::kToolSlots; ++k) {
    const std::string slotName = names::ToolSlotMask(k);
    const char* templatePath = kToolTemplates[k - 1];
    SceneObject* slot = engine().Find(slotName);
    if (!slot) {
      ReportMissing("scene object", slotName);
      continue;
    }
    SceneObject* tool = engine().Instantiate(templatePath);
    if (!tool) continue;
    tool->SetParent(slot, true);
    tool->transform().SetLocalScale({1, 1, 1});
    // ToolNo starts at 1 like the slots, because InputOpen takes an active tool number of 0 to
    // mean that no tool is in use.
    if (auto* ct = tool->GetComponent<CleaningTool>()) ct->ToolNo = k;
    else engine::Log::Error(std::string("Tool template '") + templatePath + "' has no CleaningTool");
  }
}

// The result ends with a slash, so an anchor's name can be added directly: the room layer gives
// "ImageBG/", the container's name, "/" and then the anchor.
std::string RoomScene::RoomPath(const std::string& layer) const {
  return layer + "/" + names::RoomContainer(selectedRoom) + "/";
}

// Finds an anchor of this room in the given layer. Null means it was not found and has already
// been reported, so callers just give up on the item or copy.
SceneObject* RoomScene::RoomAnchor(const std::string& layer, const std::string& anchor) {
  const std::string path = RoomPath(layer) + anchor;
  // An empty name would find the room's container itself.
  SceneObject* found = anchor.empty() ? nullptr : engine().Find(path);
  if (!found) ReportMissing("anchor", path);
  return found;
}

void RoomScene::CreateItems() {
  HintSprites.clear();
  // The border positions are stored in Item for all items, so they are read before the first item
  // is set up.
  if (SceneObject* border = engine().Find(kBorderName)) {
    const Vec3 p = border->transform().Position();
    Item::TopBorder = p.y;
    Item::LeftBorder = p.x;
  } else {
    ReportMissing("scene object", kBorderName);
  }

  // A room the tables do not have would otherwise be built from whichever table was active last.
  if (selectedRoom >= ItemsData::kFirstRoom && selectedRoom <= ItemsData::kLastRoom) {
    ItemsData::Init(selectedRoom);
    for (const auto& entry : ItemsData::ActiveRoom()) CreateItem(entry.key, entry.value);
  } else {
    engine::Log::Error("There is no room " + std::to_string(selectedRoom) + " to build");
  }

  // Runs after the loop because it can hide only the hint sprites already collected in
  // HintSprites. The task total is likewise final only now.
  FadeOutHint2();
  if (txtAllTasks) txtAllTasks->text = std::to_string(GameData::TotalTasks);
  if (txtCompletedTasks) txtCompletedTasks->text = "0";
}

// An item whose template or anchors are missing is left out and not counted, so the room can still
// be won; the missing piece is logged once with its path.
void RoomScene::CreateItem(const std::string& key, const ItemData& data) {
  const std::string name = TemplateName(key);
  engine::Log::Info(name);

  const std::vector<std::string> starts = SplitList(data.START_POS_ANCHORS, false);
  // One of the listed start anchors is chosen at random: with three, pick is 0, 1 or 2. An empty
  // list leaves pick unused, and RoomAnchor then reports the empty name.
  const int pick = engine::Random::Range(0, static_cast<int>(starts.size()));
  SceneObject* anchor = RoomAnchor(kRoomLayer, starts.empty() ? std::string() : starts[pick]);
  if (!anchor) return;
  SceneObject* goal = nullptr;
  // The goal is looked up before the object is made, so an item without its goal can be dropped
  // with nothing to undo.
  if (Item::HasGoal(data.ACTION)) {
    goal = RoomAnchor(kRoomLayer, data.END_POS_ANCHOR);
    if (!goal) return;
  }

  const std::string templatePath = ItemTemplatePath(selectedRoom, name);
  SceneObject* object = engine().Instantiate(templatePath, anchor);
  if (!object) return;
  Item* item = object->GetComponent<Item>();
  if (!item) {
    ReportMissing("Item component of template", templatePath);
    engine().Destroy(object);
    return;
  }
  // Counted only once the template, its Item component and the anchors are known to be there. A
  // task counted earlier and then dropped could never be completed.
  GameData::TotalTasks += 1;

  // The item receives a lookup for further anchors by name, bound to this controller and the room
  // layer, so it need not know how room paths are built.
  item->SetUp(name, data, *anchor, goal, [this](const std::string& alt) { return RoomAnchor(kRoomLayer, alt); });
  if (data.ACTION == ItemActionType::clean) {
    // The dirt goes on the collision layer of the slot whose tool cleans it.
    for (int k = 1; k <= names::kToolSlots; ++k) {
      // Slots count from 1 and the arrays from 0. Dirt for the tool in slot 2 matches tools[1],
      // gets the layer named by ToolLayer(2) and raises ToolActionsLeft[1].
      if (tools[k - 1] != data.TOOL) continue;
      const std::string layerName = names::ToolLayer(k);
      const int layer = engine().physics().NameToLayer(layerName);
      if (layer < 0) {
        ReportMissing("collision layer", layerName);
        continue;
      }
      object->layer = layer;
      ToolActionsLeft[k - 1] += 1;
    }
  }

  // Only items that end up looking different in place or lying elsewhere get a copy in the solved
  // picture. Cleaned dirt gets none, and neither do moved items marked DESTROY_WITH_I_H.
  const bool wantsHint = data.ACTION == ItemActionType::rotate || data.ACTION == ItemActionType::changeSprite ||
                         (IsMove(data.ACTION) && !data.DESTROY_WITH_I_H);
  if (wantsHint) CreateHintCopy(name, data, *item, *anchor);
}

// Builds the item's solved look in the hint layer from the template of its changed name. It needs
// the item after SetUp, as it reads EndPosition and endRotation. A rotated item stays at its start
// anchor, so that name is used; the others use the name of their end position. A failure here
// costs only the hint, not the task.
void RoomScene::CreateHintCopy(const std::string& name, const ItemData& data, const Item& item, SceneObject& startAnchor) {
  const std::string hintName = ChangedName(name);
  const std::string anchorName =
      data.ACTION == ItemActionType::rotate ? startAnchor.name : (item.EndPosition ? item.EndPosition->name : std::string());
  SceneObject* hintAnchor = RoomAnchor(kHintLayer, anchorName);
  if (!hintAnchor) return;
  SceneObject* copy = engine().Instantiate(ItemTemplatePath(selectedRoom, hintName), hintAnchor);
  if (!copy) return;
  copy->name = kHintCopyPrefix + hintName;

  hintAnchor->transform().SetLocalScale({1, 1, 1});
  copy->transform().SetLocalPosition({0, 0, 0});
  // The end factor multiplies all three axes: a SCALE of 0.5 by 0.5 with a factor of 1.2 gives
  // 0.6, 0.6 and 1.2.
  copy->transform().SetLocalScale(Vec3{data.SCALE.x, data.SCALE.y, 1} * data.END_SCALE_FACTOR);
  copy->transform().Rotate(item.endRotation);

  if (auto* sr = copy->GetComponent<engine::SpriteRenderer>()) {
    sr->sortingLayerName = kHintSortingLayer;
    // Only sprites in this list follow SetHintSpritesAlpha. One left out would not be hidden or
    // shown with the others.
    HintSprites.emplace_back(sr);
  }
  // This item has a second sprite on its child, which needs the same sorting layer and its own
  // entry in the list to appear and vanish with the hint.
  if (copy->name == kChandelierCopy && copy->ChildCount() > 0 && copy->Child(0)->name == kChandelierChild) {
    engine::Log::Info("SP SL");
    if (auto* sr = copy->Child(0)->GetComponent<engine::SpriteRenderer>()) {
      sr->sortingLayerName = kHintSortingLayer;
      HintSprites.emplace_back(sr);
    }
  }
  // The copy is only a picture. With its collider and Item switched off it does not take part in
  // play or stand in for the real item.
  if (auto* collider = copy->GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
  if (auto* copyItem = copy->GetComponent<Item>()) copyItem->SetEnabled(false);
}

// Sets the whole colour, not just the alpha, so any tint on a hint sprite becomes white. Sprites
// that are gone are skipped.
void RoomScene::SetHintSpritesAlpha(float alpha) {
  for (const auto& sr : HintSprites)
    if (sr) sr->color = {1, 1, 1, alpha};
}

// Hides the hint at once, without waiting. Unlike FadeOutHint it leaves bHintActivated and the
// touch block as they are, so it does not end a running hint sequence.
void RoomScene::FadeOutHint2() {
  SetHintSpritesAlpha(0);
  if (HintBg) {
    HintBg->alpha = 0;
    HintBg->gameObject().SetActive(false);
  }
}

engine::Routine RoomScene::WaitStart() {
  co_await engine::Seconds(kStartPauseSeconds);
  bPause = false;
}

// ---- shared pieces ----

// The menu manager, when it and the pop-up are both there; what is missing is reported.
MenuManager* RoomScene::PopUpManager(const Ref<SceneObject>& menu, const char* what) {
  if (!menuManager) {
    ReportMissing("scene reference", "RoomScene.menuManager");
    return nullptr;
  }
  if (!menu) {
    ReportMissing("pop-up", std::string("RoomScene.") + what);
    return nullptr;
  }
  return menuManager.get();
}

// The second argument is the field's name, used only in the report when the reference is not set;
// the call then does nothing more.
void RoomScene::ShowPopUp(const Ref<SceneObject>& menu, const char* what) {
  if (MenuManager* m = PopUpManager(menu, what)) m->ShowPopUpMenu(menu.get());
}

void RoomScene::ClosePopUp(const Ref<SceneObject>& menu, const char* what) {
  if (MenuManager* m = PopUpManager(menu, what)) m->ClosePopUpMenu(menu.get());
}

void RoomScene::ShowVideoNotAvailable() {
  if (menuManager) menuManager->ShowPopUpMessage("", engine::Tr("Video not available at the moment"));
  else ReportMissing("scene reference", "RoomScene.menuManager");
}

void RoomScene::PlayClick() {
  if (SoundManager* sm = SoundManager::Instance()) sm->Play_ButtonClick();
}

void RoomScene::RequestAd() {
  if (myAdController::_AdController) myAdController::_AdController->ShowAD();
  else engine::Log::Warning("No host bridge: the ad request is dropped");
}

// Only closes the input. FadeOutHint or SetBlockAll opens it again, while the calls made just
// before a scene load leave it shut until the scene is replaced.
void RoomScene::BlockTouches() {
  if (BlockAll) BlockAll->blocksRaycasts = true;
}

void RoomScene::SendStopTimer() { SendRequired(&gameObject(), "StopTimer"); }

// With four pictures, 6 hints show index 3 and 2 hints show index 2. Negative counts show index 0,
// and the early return keeps size() - 1 from wrapping on an empty list.
void RoomScene::SetHintBadge(int hints) {
  if (!imgHintsLeft || hintsLeft.empty()) return;
  // More free hints than the badge has pictures for show its highest one.
  const size_t index = std::min(static_cast<size_t>(std::max(hints, 0)), hintsLeft.size() - 1);
  imgHintsLeft->sprite = hintsLeft[index];
}

// ---- tasks and level end ----

void RoomScene::TaskCompleted(Vec3 itemPos) {
  if (SoundManager* sm = SoundManager::Instance()) sm->Play_TaskCompleted();
  // The trails fly to the world position of the task counter, so without the counter there is no
  // target and none are sent.
  if (psController && animTasks) psController->ShootPS(itemPos, animTasks->gameObject().transform().Position());
  GameData::CompletedTasks += 1;
  if (GameData::CompletedTasks < GameData::TotalTasks) {
    if (animTasks) animTasks->SetTrigger("tTaskCompleted");
  } else {
    // Keeps the count from passing the total, because the pause and more-apps buttons compare the
    // two for equality to tell that the level is over. With 5 tasks, the fifth lands here.
    GameData::CompletedTasks = GameData::TotalTasks;
    bPause = true;
    if (animTasks) animTasks->SetTrigger("tAllTasksCompleted");
    StartRoutine("End", End());
  }
  if (txtCompletedTasks) txtCompletedTasks->text = std::to_string(GameData::CompletedTasks);
}

// Stops the timer before the delay, so that time cannot run out while the last effects play. The
// final room shows the winning pop-up and has no further level to unlock.
engine::Routine RoomScene::End() {
  SendStopTimer();
  co_await engine::Seconds(kLevelEndDelay);
  if (GameData::CurrentLevel < kFinalRoom) {
    ShowPopUp(PopUpLevelCompleted, "PopUpLevelCompleted");
    RequestAd();
    GameData::UnlockLevel();
  } else {
    ShowPopUp(PopUpWIN, "PopUpWIN");
  }
}

void RoomScene::OutOfTime() {
  bPause = true;
  // The video is offered only when one is ready and none has been offered before. The counter goes
  // up with the offer, not with the watching, so declining it uses it up too.
  if (!GameData::bWatchVideoReady || videoBonusTime != 0) {
    ShowPopUp(PopUpLevelFailed, "PopUpLevelFailed");
    RequestAd();
  } else {
    ShowPopUp(PopUpWatchVideoForTime, "PopUpWatchVideoForTime");
    videoBonusTime += 1;
  }
}

void RoomScene::btnTimeNoThanksClick() {
  PlayClick();
  BlockTouches();
  ClosePopUp(PopUpWatchVideoForTime, "PopUpWatchVideoForTime");
  StartRoutine("TimeNoThanks", TimeNoThanks());
}

// The common way to the failed level, both after declining the video and after closing the message
// that it was not available. The level stays paused throughout.
engine::Routine RoomScene::TimeNoThanks() {
  ClosePopUp(PopUpWatchVideoForTime, "PopUpWatchVideoForTime");
  SendStopTimer();
  co_await engine::Seconds(kNoThanksDelay);
  ShowPopUp(PopUpLevelFailed, "PopUpLevelFailed");
}

void RoomScene::btnNextLevelClick() {
  PlayClick();
  GameData::CurrentLevel += 1;
  // Start takes the room from selectedRoom and writes it back to CurrentLevel, so raising
  // CurrentLevel alone would load the same room again.
  selectedRoom = GameData::CurrentLevel;
  BlockTouches();
  LoadRoomScene(engine());
}

// selectedRoom is left as it is, so the reloaded scene builds the same room with fresh counters
// and a new random choice of start anchors.
void RoomScene::btnReplayClick() {
  SendStopTimer();
  PlayClick();
  BlockTouches();
  engine().LoadScene(names::kRoomScene);
}

void RoomScene::btnHomeClick() {
  SendStopTimer();
  PlayClick();
  BlockTouches();
  engine().LoadScene(names::kMapScene);
}

// ---- pause and the in-room menu ----

void RoomScene::btnPauseClick() {
  // The last test covers the time between the final task and the end pop-up, when End is still
  // waiting and another pop-up would get in its way.
  if (bPause || Tutorial::bTutorial || bTaskAnim || GameData::CompletedTasks == GameData::TotalTasks) return;
  bPause = true;
  // The options menu is open here, so the toggle closes it and stops its hide timer.
  if (bMoreOptionsMenu) btnMenuClick();
  // Touches are shut while the pop-up opens and come back after AnimationInactiveTime, so that its
  // buttons can then be pressed.
  BlockTouches();
  StartRoutine(SetBlockAll(GameData::AnimationInactiveTime, false));
  ShowPopUp(PopUpPause, "PopUpPause");
  RequestAd();
}

void RoomScene::btnResumeGameClick() {
  PlayClick();
  StartRoutine(DelayPause());
  ClosePopUp(PopUpPause, "PopUpPause");
  BlockTouches();
  StartRoutine(SetBlockAll(GameData::AnimationInactiveTime, false));
}

// Keeps the level paused for kResumeSeconds after a pop-up is told to close. It is started without
// a name, so the StopRoutine calls in this class do not reach it.
engine::Routine RoomScene::DelayPause() {
  co_await engine::Seconds(kResumeSeconds);
  bPause = false;
}

// Switches the touch block after a delay. If the reference is not set, the blocker is looked up by
// name once and kept for later calls.
engine::Routine RoomScene::SetBlockAll(float time, bool blockRays) {
  if (!BlockAll) {
    if (SceneObject* fallback = engine().Find(kForegroundBlocker)) BlockAll = fallback->GetComponent<engine::CanvasGroup>();
    if (!BlockAll) ReportMissing("scene object", kForegroundBlocker);
  }
  co_await engine::Seconds(time);
  // Tested again after the wait, since the blocker may never have been found or may have gone in
  // the meantime.
  if (!BlockAll) co_return;
  BlockAll->blocksRaycasts = blockRays;
  BlockAll->alpha = blockRays ? 1.0f : 0.0f;
}

void RoomScene::btnMenuClick() {
  PlayClick();
  bMoreOptionsMenu = !bMoreOptionsMenu;
  if (BtnMenuBG) {
    const Vec3 s = BtnMenuBG->transform().LocalScale();
    // The sign of x flips with each press: 1 becomes -1 when the menu opens and 1 again when it
    // closes.
    BtnMenuBG->transform().SetLocalScale({-s.x, 1, 1});
  }
  // A timer left from the last opening would otherwise close a menu that has just been opened
  // again, before its full time.
  StopRoutine("AutoHideMoreOptionsMenu");
  if (bMoreOptionsMenu) {
    if (animMoreOptionsMenu) {
      // A trigger not yet used stays set in the animator, so the opposite one is cleared first;
      // quick presses could otherwise play the old move after the new one.
      animMoreOptionsMenu->ResetTrigger("tHide");
      animMoreOptionsMenu->SetTrigger("tShow");
    }
    StartRoutine("AutoHideMoreOptionsMenu", AutoHideMoreOptionsMenu());
  } else if (animMoreOptionsMenu) {
    animMoreOptionsMenu->ResetTrigger("tShow");
    animMoreOptionsMenu->SetTrigger("tHide");
  }
}

// Counts only steps that begin while the level is not paused, so the menu does not run out its
// time behind a pop-up. With steps of 0.5 and a limit of 2, it closes after four unpaused steps.
engine::Routine RoomScene::AutoHideMoreOptionsMenu() {
  float openTime = 0;
  for (;;) {
    if (!bPause) openTime += kMenuHideStep;
    co_await engine::Seconds(kMenuHideStep);
    if (openTime >= kMenuHideSeconds) break;
  }
  engine::Log::Info("HIDE MORE OPTIONS");
  if (animMoreOptionsMenu) {
    animMoreOptionsMenu->ResetTrigger("tShow");
    animMoreOptionsMenu->SetTrigger("tHide");
  }
  bMoreOptionsMenu = false;
  // Set to 1 outright rather than flipped, to match the closed state that btnMenuClick expects to
  // start from.
  if (BtnMenuBG) BtnMenuBG->transform().SetLocalScale({1, 1, 1});
}

void RoomScene::btnMoreAppsClick() {
  if (Tutorial::bTutorial || bTaskAnim || GameData::CompletedTasks == GameData::TotalTasks) return;
  bPause = true;
  PlayClick();
  ShowPopUp(PopUpCrossPromotion, "PopUpCrossPromotion");
  // Puts the closing method's name on the back-key stack, so that the back key can close this
  // pop-up. btnCloseMoreAppsClick takes the entry off again.
  EscapeButtonManager::AddEscapeButonFunction(kCloseMoreAppsEntry, "");
}

void RoomScene::btnCloseMoreAppsClick() {
  if (!EscapeButtonManager::EscapeButonFunctionStack.empty()) engine::Log::Info(EscapeButtonManager::Top());
  // Closed by its own button, the pop-up takes its back-key entry with it; otherwise the next back
  // press would close it again and clear the pause under whatever is open then.
  if (EscapeButtonManager::Top() == kCloseMoreAppsEntry) EscapeButtonManager::PopEscapeButonFunction();
  StartRoutine(DelayPause());
  PlayClick();
  ClosePopUp(PopUpCrossPromotion, "PopUpCrossPromotion");
}

void RoomScene::btnSoundClick() {
  SoundManager* sm = SoundManager::Instance();
  if (!sm) {
    engine::Log::Warning("No sound manager: the sound button does nothing");
    return;
  }
  // The old state is kept because SetSound changes it: from 0 the sound goes on and the icon
  // becomes SoundOn, from any other value the reverse.
  const int32_t on = SoundManager::soundOn;
  sm->SetSound(on == 0);
  if (BtnSoundIcon) BtnSoundIcon->sprite = on != 0 ? SoundOff : SoundOn;
  // Asked for after the switch, so the click is played under the new setting.
  sm->Play_ButtonClick();
}

// Gives callers by name a plain click sound with no other effect.
void RoomScene::ClickSound() { PlayClick(); }

}  // namespace game
