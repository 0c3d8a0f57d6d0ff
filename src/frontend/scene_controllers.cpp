// Scene controllers of the intro, splash, home and map scenes.
#include "frontend/scene_controllers.h"

#include <algorithm>
#include <limits>

#include "audio/sound_manager.h"
#include "content/room_names.h"
#include "engine/prefs/prefs_store.h"
#include "engine/resources/late_data.h"
#include "engine/scene/engine.h"
#include "frontend/menu_manager.h"
#include "state/game_data.h"
#include "state/player_options.h"
#include "state/prefs_keys.h"
#include "state/room_choice.h"

namespace game {

namespace {
// Makes no sound, and does no harm, while there is no SoundManager instance.
void Click() {
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
}
// Both delays are in seconds: the first runs between a Play tap and the scene change, the second
// between confirming a fresh start and the return home.
constexpr float kLoadDelay = 0.3f;
constexpr float kBackDelay = 0.8f;
}  // namespace

// Meant to be called once a frame. The first call that gets past the guards only counts, so the
// request goes out on the second at the earliest. After that, a new one is made only when the
// screen's width or height differs from the size last asked for.
void ArtWarmUp::Tick(engine::Engine& e) {
  if (!lists || !e.drawEnabled || !e.platform().WarmsArt()) return;
  if (++frames_ < 2) return;
  if (e.screen.width == asked_->width && e.screen.height == asked_->height) return;
  asked_->width = e.screen.width;
  asked_->height = e.screen.height;
  e.platform().WarmArt(lists(e.screen.width, e.screen.height));
}

const engine::CallTable<IntroLoading> IntroLoading::calls = {{"LoadSpashScreen", &IntroLoading::LoadSpashScreen}};

void IntroLoading::LoadSpashScreen() { engine().LoadScene(names::kSplashScene); }

// A room counts as here when nothing under its art folder is still pending. The closing slash ends
// the number, so the prefix for room 1, "art/room1/", does not also begin the paths of room 10.
bool RoomDataHere(int room) { return !engine::LateData::Pending("art/room" + std::to_string(room) + "/"); }

// Goes straight to the chosen room if its art has arrived, otherwise by way of the splash scene,
// which waits for it.
void LoadRoomScene(engine::Engine& e) {
  const int room = RoomChoice::statics.selectedRoom;
  if (RoomDataHere(room)) {
    e.LoadScene(names::kRoomScene);
    return;
  }
  // Set before the splash scene loads, because its Start reads these values to learn where to go
  // and which room to wait for.
  SplashScene::statics = {names::kRoomScene, room};
  e.LoadScene(names::kSplashScene);
}

// Makes the same choice as LoadRoomScene but returns the scene's name instead of loading it. When
// it returns the splash scene it has also left the destination in SplashScene::statics, so the
// caller should load the scene it gets back.
std::string SceneToStart(const std::string& asked) {
  const int room = RoomChoice::statics.selectedRoom;
  if (asked != names::kRoomScene || RoomDataHere(room)) return asked;
  SplashScene::statics = {names::kRoomScene, room};
  return names::kSplashScene;
}

SplashScene::Statics SplashScene::statics;

void SplashScene::Start() {
  // An empty nextScene means an ordinary start, which leads to the home scene.
  sceneToLoad = statics.nextScene.empty() ? std::string(names::kHomeScene) : statics.nextScene;
  waitForRoom = statics.waitForRoom;
  // The request is used up here; left in place, it would send the next visit to the splash scene
  // to the same room again.
  statics = {};
  if (engine::SceneObject* bar = engine().Find("ProgressBar")) progressBar = bar->GetComponent<engine::Image>();
  // Started before the early return below, since the way to a room needs the loading routine too.
  StartRoutine("LoadScene", LoadScene());
  // Only the way to the title screen counts as a start of the game.
  if (sceneToLoad != names::kHomeScene) return;
  if (engine::Prefs::HasKey(prefs_keys::kAppStartedNumber)) {
    // The count comes from a file a player can edit: at the largest value it stops counting.
    const int stored = engine::Prefs::GetInt(prefs_keys::kAppStartedNumber);
    // A stored 7 becomes 8; adding one to the largest int would overflow, which is undefined for
    // signed numbers.
    appStartedNumber = stored < std::numeric_limits<int>::max() ? stored + 1 : stored;
  } else {
    appStartedNumber = 1;
  }
  engine::Prefs::SetInt(prefs_keys::kAppStartedNumber, appStartedNumber);
}

// kStep is both the share of the bar added and the seconds waited, so an empty bar fills in about
// one second whatever its value. While room art is pending, steps that would pass kWaitingFill add
// only kStep of what is left, so they keep shrinking; once the art is here, full steps resume and
// finish the bar.
engine::Routine SplashScene::LoadScene() {
  for (;;) {
    const bool waiting = waitForRoom != 0 && !RoomDataHere(waitForRoom);
    if (myProgress >= 1.0f && !waiting) {
      engine().LoadScene(sceneToLoad);
      co_return;
    }
    // While the pictures are still coming the bar creeps on, never quite to its end.
    if (waiting && myProgress + kStep > kWaitingFill) myProgress += (1.0f - myProgress) * kStep;
    else myProgress = std::min(1.0f, myProgress + kStep);
    if (progressBar) progressBar->fillAmount = myProgress;
    co_await engine::Seconds(kStep);
  }
}

void FrontSceneBase::ShowSoundIcon(bool on) {
  if (BtnSoundIcon) BtnSoundIcon->sprite = on ? SoundOn : SoundOff;
}

// Called from Start of the home and map scenes, so each begins with input unblocked and an icon
// that matches the sound setting.
void FrontSceneBase::FindBlockAllAndSetIcon() {
  if (engine::SceneObject* b = engine().Find("Canvas/BlockAll")) BlockAll = b->GetComponent<engine::CanvasGroup>();
  if (BlockAll) BlockAll->blocksRaycasts = false;
  ShowSoundIcon(SoundManager::soundOn != 0);
}

void FrontSceneBase::btnSoundClick() {
  SoundManager* sm = SoundManager::Instance();
  if (SoundManager::soundOn != 0) {
    if (sm) sm->SetSound(false);
    ShowSoundIcon(false);
  } else {
    if (sm) sm->SetSound(true);
    ShowSoundIcon(true);
  }
  // The click comes last, so it is played under the setting just chosen.
  Click();
}

void FrontSceneBase::btnMoreGamesClick() {
  Click();
  if (menuManager) menuManager->ShowPopUpMenu(PopUpCrossPromotion.get());
}

void FrontSceneBase::ClickSound() { Click(); }

const engine::CallTable<HomeScene> HomeScene::calls = {
    {"btnPlayClick", &HomeScene::btnPlayClick},          {"btnSoundClick", &HomeScene::btnSoundClick},
    {"btnMoreGamesClick", &HomeScene::btnMoreGamesClick}, {"btnHelpClick", &HomeScene::btnHelpClick},
    {"btnCloseHelpClick", &HomeScene::btnCloseHelpClick}, {"btnPrivacyClick", &HomeScene::btnPrivacyClick},
    {"btnClosePrivacyClick", &HomeScene::btnClosePrivacyClick}, {"ClickSound", &HomeScene::ClickSound},
    {"ExitGame", &HomeScene::ExitGame},
};

void HomeScene::Start() {
  engine().SetMultiTouch(false);
  FindBlockAllAndSetIcon();
  GameData::Init();
}

// The scene changes only when the LoadMap routine has waited out kLoadDelay.
void HomeScene::btnPlayClick() {
  Click();
  StartRoutine("LoadMap", LoadMap());
}

engine::Routine HomeScene::LoadMap() {
  co_await engine::Seconds(kLoadDelay);
  engine().LoadScene(names::kMapScene);
}

void HomeScene::btnHelpClick() {
  Click();
  if (menuManager) menuManager->ShowPopUpMenu(PopUpHelp.get());
}
void HomeScene::btnCloseHelpClick() {
  Click();
  if (menuManager) menuManager->ClosePopUpMenu(PopUpHelp.get());
}
void HomeScene::btnPrivacyClick() {
  Click();
  if (menuManager) menuManager->ShowPopUpMenu(PopUpPrivacy.get());
}
void HomeScene::btnClosePrivacyClick() {
  Click();
  if (menuManager) menuManager->ClosePopUpMenu(PopUpPrivacy.get());
}
void HomeScene::ExitGame() {}

const engine::CallTable<MapScene> MapScene::calls = {
    {"btnPlayClick", &MapScene::btnPlayClick},   {"btnSoundClick", &MapScene::btnSoundClick},
    {"btnMoreGamesClick", &MapScene::btnMoreGamesClick}, {"btnBackClick", &MapScene::btnBackClick},
    {"btnHeartClick", &MapScene::btnHeartClick}, {"btnBackNo", &MapScene::btnBackNo},
    {"btnBackYes", &MapScene::btnBackYes},       {"ClickSound", &MapScene::ClickSound},
    {"btnLockedRoomClick", &MapScene::btnLockedRoomClick},
};

// Kept rooms are restored before the loop, which compares each room with GameData::LastLevel. With
// LastLevel at 3, the buttons of rooms 1 to 3 can be pressed and the later ones cannot. This is
// worked out once, so a later change of LastLevel shows only when the map starts again.
void MapScene::Start() {
  FindBlockAllAndSetIcon();
  PlayerOptions::RestoreUnlockedRooms();
  for (int room = 1; room <= GameData::kRooms; ++room) {
    engine::SceneObject* o = engine().Find("ButtonPlayRoom" + std::to_string(room));
    auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
    if (!b) {
      // A missing button is logged and skipped, so the remaining rooms are still set up.
      engine::Log::Error("The map has no room button ButtonPlayRoom" + std::to_string(room));
      continue;
    }
    b->interactable = room <= GameData::LastLevel;
  }
}

// The choice is stored now but read by LoadRoomScene only after the delay. Blocking raycasts
// meanwhile keeps a tap on another room from replacing it.
void MapScene::btnPlayClick(int roomNo) {
  Click();
  GameData::CurrentLevel = roomNo;
  // The room scene builds the room chosen here (kept with the game state: the map knows no room code).
  RoomChoice::statics.selectedRoom = roomNo;
  StartRoutine("PlayRoom", PlayRoom());
  if (BlockAll) BlockAll->blocksRaycasts = true;
}

// Does nothing for a room that is already open. With LastLevel at 3, a tap on room 5 plays the
// error sound and the note asks for room 3 to be tidied first.
void MapScene::btnLockedRoomClick(int roomNo) {
  if (roomNo <= GameData::LastLevel) return;
  if (auto* sm = SoundManager::Instance()) sm->Play_Error();
  if (!LockedRoomNote || !txtLockedRoom) return;
  txtLockedRoom->SetText(LockedRoomText());
  LockedRoomNote->SetActive(true);
  // A second tap while the note shows keeps it up for the full time again.
  StopRoutine("HideLockedNote");
  StartRoutine("HideLockedNote", HideLockedNote());
}

// The room whose win opens the next one is the highest one open.
engine::Message MapScene::LockedRoomText() { return engine::Tr("Tidy room {n} first").Arg("n", GameData::LastLevel); }

engine::Routine MapScene::HideLockedNote() {
  co_await engine::Seconds(kLockedNoteSeconds);
  if (LockedRoomNote) LockedRoomNote->SetActive(false);
}

// Takes no room number: LoadRoomScene reads the selected room when the wait ends.
engine::Routine MapScene::PlayRoom() {
  co_await engine::Seconds(kLoadDelay);
  LoadRoomScene(engine());
}

void MapScene::btnBackClick() {
  Click();
  engine().LoadScene(names::kHomeScene);
}

void MapScene::btnHeartClick() {
  Click();
  engine::Log::Info("添加桌面快捷图标");
}

void MapScene::btnBackNo() {
  Click();
  if (menuManager) menuManager->ClosePopUpMenu(PopUpAreYouSure.get());
}

// Only room 1 stays open after this. The map's buttons are not updated here; they follow when the
// map is next entered from home. Input is blocked so that no room can be started during the wait
// before leaving.
void MapScene::btnBackYes() {
  Click();
  GameData::LastLevel = 1;
  // Starting over holds for the rest of the run, whatever rooms are kept unlocked.
  PlayerOptions::EndRestoringForThisRun();
  if (BlockAll) BlockAll->blocksRaycasts = true;
  if (menuManager) menuManager->ClosePopUpMenu(PopUpAreYouSure.get());
  StartRoutine("Back", Back());
}

engine::Routine MapScene::Back() {
  co_await engine::Seconds(kBackDelay);
  engine().LoadScene(names::kHomeScene);
}

}  // namespace game
