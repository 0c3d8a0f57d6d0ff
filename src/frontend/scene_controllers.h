// The controllers of the scenes before a room: the intro, the loading bar, the title screen and the
// room map.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/ui/ui.h"

namespace game {

class MenuManager;

// While a scene plays, has the platform make the pictures of the scenes that come next, at the
// sizes they will draw them at: `lists` gives their first draw lists for a screen size. Asked for
// from the scene's second frame (the first is not kept waiting by it), and again after each
// change of the screen's size. Copies share what was asked for last, so that scenes warming the
// same pictures in turn (the intro, then the loading bar) ask again only for a new size. Nothing
// happens where the platform makes no pictures.
struct ArtWarmUp {
  std::function<std::vector<engine::DrawList>(int width, int height)> lists;
  void Tick(engine::Engine& e);

 private:
  struct Asked {
    int width = 0, height = 0;
  };
  std::shared_ptr<Asked> asked_ = std::make_shared<Asked>();
  int frames_ = 0;
};

class IntroLoading : public engine::Component {
 public:
  std::string_view TypeName() const override { return "IntroLoading"; }
  static const engine::CallTable<IntroLoading> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }
  ArtWarmUp warmUp;  // the title screen's and the map's pictures
  void Update() override { warmUp.Tick(engine()); }
  // The pictures are made ahead a few at a time, a frame at a time.
  double NextActiveTime(double now) const override { return now; }
  void LoadSpashScreen();
};

// Whether room `room`'s pictures are there: a browser may still be downloading them behind the
// first room's.
bool RoomDataHere(int room);
// Loads the scene of the room chosen (RoomChoice), or the loading bar while that room's pictures
// are still coming, which goes on to the room once they are all there.
void LoadRoomScene(engine::Engine& e);
// The scene a start asked for, or the loading bar in its place when that is a room whose pictures
// are not there yet.
std::string SceneToStart(const std::string& asked);

// The loading bar: at a start, on the way to the title screen; later, on the way to a room whose
// pictures are still downloading.
class SplashScene : public engine::Component {
 public:
  std::string_view TypeName() const override { return "SplashScene"; }
  // The scene the next loading bar goes on to ("" at program start: the title screen), and the
  // room whose pictures it waits for (0: none). `statics = {}` puts them back.
  struct Statics {
    std::string nextScene;
    int waitForRoom = 0;
  };
  static Statics statics;
  int appStartedNumber = 0;
  engine::Ref<engine::Image> progressBar;
  float myProgress = 0;
  std::string sceneToLoad;
  int waitForRoom = 0;
  static constexpr float kStep = 0.05f;
  // Where the bar waits while the pictures it needs are still downloading; it creeps towards it.
  static constexpr float kWaitingFill = 0.9f;
  ArtWarmUp warmUp;  // as the intro's, for a start that comes here first or a resize meanwhile

  void Start() override;
  void Update() override { warmUp.Tick(engine()); }
  // The pictures are made ahead a few at a time, a frame at a time.
  double NextActiveTime(double now) const override { return now; }
  engine::Routine LoadScene();
};

// What the title screen and the map share: the sound button and the more-games pop-up.
class FrontSceneBase : public engine::Component {
 public:
  engine::SpritePtr SoundOn, SoundOff;
  engine::Ref<engine::Image> BtnSoundIcon;
  engine::Ref<engine::SceneObject> PopUpCrossPromotion;
  engine::Ref<MenuManager> menuManager;
  engine::Ref<engine::CanvasGroup> BlockAll;

  void btnSoundClick();
  void btnMoreGamesClick();
  void ClickSound();

 protected:
  void FindBlockAllAndSetIcon();
  void ShowSoundIcon(bool on);
};

class HomeScene : public FrontSceneBase {
 public:
  std::string_view TypeName() const override { return "HomeScene"; }
  static const engine::CallTable<HomeScene> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }
  engine::Ref<engine::SceneObject> PopUpHelp, PopUpPrivacy;

  void Start() override;
  void btnPlayClick();
  void btnHelpClick();
  void btnCloseHelpClick();
  void btnPrivacyClick();
  void btnClosePrivacyClick();
  void ExitGame();
  engine::Routine LoadMap();
};

class MapScene : public FrontSceneBase {
 public:
  std::string_view TypeName() const override { return "MapScene"; }
  static const engine::CallTable<MapScene> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }
  engine::Ref<engine::SceneObject> PopUpAreYouSure;
  // The short note a tap on a locked room shows ("Tidy room N first"), hidden after kLockedNoteSeconds.
  engine::Ref<engine::SceneObject> LockedRoomNote;
  engine::Ref<engine::Text> txtLockedRoom;
  static constexpr float kLockedNoteSeconds = 2.0f;

  void Start() override;
  void btnPlayClick(int roomNo);
  // A tap on a room that is still locked: the error sound and the note naming the room to tidy.
  void btnLockedRoomClick(int roomNo);
  static engine::Message LockedRoomText();
  engine::Routine HideLockedNote();
  void btnBackClick();
  void btnHeartClick();
  void btnBackNo();
  void btnBackYes();
  engine::Routine PlayRoom();
  engine::Routine Back();
};

}  // namespace game
