// The room controller: builds the room from its table when the scene starts, then runs the level
// (tasks and level end, hints, the out-of-time and video flows, pause and the in-room menu).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "content/item_data.h"
#include "engine/anim/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/ui/ui.h"
#include "state/game_data.h"
#include "state/room_choice.h"

namespace game {

class Item;
class MenuManager;
class ParticlesController;

class RoomScene : public engine::Component {
 public:
  std::string_view TypeName() const override { return "RoomScene"; }
  static const engine::CallTable<RoomScene> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }

  // Shared flags, kept across scene loads, with their values at program start: `statics = {}`
  // puts them all back.
  struct Statics {
    bool bTaskAnim = false;
    bool bPause = true;
    bool bMoreOptionsMenu = false;
    std::array<int32_t, 3> ToolActionsLeft = {0, 0, 0};
  };
  static Statics statics;
  static inline bool& bTaskAnim = statics.bTaskAnim;
  static inline bool& bPause = statics.bPause;
  static inline bool& bMoreOptionsMenu = statics.bMoreOptionsMenu;
  // The room the map chose, kept with the game state (RoomChoice): `RoomChoice::statics = {}` puts
  // it back.
  static inline int32_t& selectedRoom = RoomChoice::statics.selectedRoom;
  static inline std::array<int32_t, 3>& ToolActionsLeft = statics.ToolActionsLeft;

  // Set by the scene layout.
  engine::Ref<engine::SceneObject> PopUpCrossPromotion;
  engine::Ref<engine::SceneObject> PopUpPause;
  engine::Ref<engine::SceneObject> PopUpLevelCompleted;
  engine::Ref<engine::SceneObject> PopUpLevelFailed;
  engine::Ref<engine::SceneObject> PopUpWatchVideoForTime;
  engine::Ref<engine::SceneObject> PopUpVideoNotAvailable;
  engine::Ref<engine::SceneObject> PopUpWIN;
  engine::Ref<engine::SceneObject> PopUpRoomError;
  engine::Ref<engine::Text> txtRoomError;
  // Why this room's content cannot be played (its layout file is missing or broken), set by the
  // scene layout; empty when it can.
  std::string contentProblem;
  engine::Ref<MenuManager> menuManager;
  engine::SpritePtr SoundOn, SoundOff;
  engine::Ref<engine::Image> BtnSoundIcon;
  engine::Ref<engine::Image> BtnMenuBG;
  engine::Ref<engine::Animator> animMoreOptionsMenu;
  engine::Ref<engine::CanvasGroup> BlockAll;
  engine::Ref<engine::CanvasGroup> HintBg;
  engine::Ref<engine::Image> LevelBg;
  engine::Ref<engine::Animator> animTasks;
  engine::Ref<engine::Text> txtAllTasks, txtCompletedTasks;
  engine::Ref<engine::Text> txtHintsLeft;
  engine::Ref<engine::Image> imgHintsLeft;
  engine::SpritePtr imgHintsLeftOff;
  std::vector<engine::SpritePtr> hintsLeft;
  engine::Ref<engine::Button> btnHintsLeft;
  int32_t videoBonusHints = 0;
  int32_t videoBonusTime = 0;
  std::vector<engine::Ref<engine::SpriteRenderer>> HintSprites;
  std::array<ToolType, 3> tools{ToolType::none, ToolType::none, ToolType::none};
  bool bHintActivated = false;
  bool bVideoBonusHintActivated = false;
  std::string menuWatchVideoName;
  engine::Ref<ParticlesController> psController;

  // Whether what the player does reaches the room's items: not paused, no menu open, no tool in
  // use (the items refuse input otherwise).
  static bool InputOpen();
  // Whether the room waits for the player's next move: input is open, the time is not up and no
  // hint is being shown.
  bool AwaitsMove() const;

  // Set-up.
  // Fits the room's picture and its hint copy to the screen's shape, before any Start.
  void Awake() override;
  // Sets up the level: the tutorial (or not), the counters, the room's picture and the layers of
  // the other rooms cleared away, then the tools and the items on their anchors.
  void Start() override;
  void CreateTools();
  void CreateItems();
  // The room cannot be played: the player is told and sent back to the map.
  void RoomCannotOpen(const std::string& why);
  engine::Routine BackToMapAfterError();
  void FadeOutHint2();
  engine::Routine WaitStart();

  // Tasks and level end.
  void TaskCompleted(engine::Vec3 itemPos);
  engine::Routine End();
  void OutOfTime();
  void btnTimeNoThanksClick();
  engine::Routine TimeNoThanks();
  void btnNextLevelClick();
  void btnReplayClick();
  void btnHomeClick();

  // Hints.
  void ShowHint();
  void AddHintCallback();
  void FinishWatchingVideo();
  void FinishWatchingVideoError();
  void btnClosePopUpVideoNotAvailable();
  engine::Routine FadeInHint();
  engine::Routine FadeOutHint();
  engine::Routine CloseHintError();

  // Video for time.
  void btnWatchVideoTime();

  // Pause and the in-room menu.
  void btnPauseClick();
  void btnResumeGameClick();
  void btnMenuClick();
  void btnMoreAppsClick();
  void btnCloseMoreAppsClick();
  void btnSoundClick();
  void ClickSound();
  engine::Routine DelayPause();
  engine::Routine SetBlockAll(float time, bool blockRays);
  engine::Routine AutoHideMoreOptionsMenu();

  // Room picture shift per room (rooms 1..8).
  static constexpr float kPictureShiftY[8] = {-50, -20, -30, 58, 0, -30, -40, 58};

  // How long the level's flows wait, in seconds, and the limits they test.
  static constexpr float kStartPauseSeconds = 2.0f;
  static constexpr float kLevelEndDelay = 1.0f;
  static constexpr float kNoThanksDelay = 0.5f;
  static constexpr float kHintShowSeconds = 2.0f;
  static constexpr float kTutorialHintExtra = 2.0f;
  static constexpr float kVideoHintExtra = 3.0f;
  static constexpr float kHintSwitchSeconds = 0.02f;
  static constexpr float kHintCloseSeconds = 0.5f;
  static constexpr float kHintErrorSeconds = 2.5f;
  static constexpr float kResumeSeconds = 0.7f;
  static constexpr float kMenuHideStep = 0.5f;
  static constexpr float kMenuHideSeconds = 5.0f;
  static constexpr int kMinHintSeconds = 3;
  static constexpr int kFinalRoom = GameData::kRooms;
  // The tag of the start and goal anchors: the set-up strips whatever the layout left on them
  // before it places the items.
  static constexpr const char* kAnchorTag = "ANCHOR";

 private:
  // The video asked for (menuWatchVideoName): one for a hint, one for more time.
  static constexpr const char* kVideoForHint = "HintsButton";
  static constexpr const char* kVideoForTime = "Time";
  static constexpr const char* kAdsManagerName = "AdsManager";

  // Set-up pieces.
  void CleanLayer(engine::SceneObject* layer, const std::string& keep);
  void CreateItem(const std::string& key, const ItemData& data);
  void CreateHintCopy(const std::string& name, const ItemData& data, const Item& item, engine::SceneObject& startAnchor);
  // "ImageBG/Room" + N + "/" + anchor (or the hint layer's), reporting a missing one once.
  engine::SceneObject* RoomAnchor(const std::string& layer, const std::string& anchor);
  std::string RoomPath(const std::string& layer) const;

  // Pop-ups, sounds, the host and the blocker, each forgiving a missing piece of the layout.
  MenuManager* PopUpManager(const engine::Ref<engine::SceneObject>& menu, const char* what);
  void ShowPopUp(const engine::Ref<engine::SceneObject>& menu, const char* what);
  void ClosePopUp(const engine::Ref<engine::SceneObject>& menu, const char* what);
  void ShowVideoNotAvailable();
  void PlayClick();
  void RequestAd();
  void BlockTouches();
  void SendStopTimer();  // the clock, on this object, stops
  void SetHintSpritesAlpha(float alpha);
  void SetHintBadge(int hints);
  engine::Routine TimeVideoError();
};

}  // namespace game
