// The game's own "Room" scene for the room controller, timer and ad tests, with the objects the
// intro keeps (all but the ad manager, which the tests that want one make), booted headless. A test
// changes the real layout and content only through the few overrides in Options, applied each time
// the scene is built; RoomObjects names the parts of the current load that the tests look at.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/my_ad_controller.h"
#include "audio/sound_manager.h"
#include "engine/ports/host_activity.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "frontend/escape_button_manager.h"
#include "room/cleaning_tool.h"
#include "room/game_timer.h"
#include "room/item.h"
#include "room/room_scene.h"
#include "room/tutorial.h"
#include "scenes/kept_objects.h"
#include "scenes/room_layout.h"
#include "scenes/scenes.h"
#include "state/game_data.h"
#include "state/prefs_keys.h"
#include "support/fresh_statics.h"
#include "support/harness.h"

namespace roomtest {

using engine::Ref;
using engine::SceneObject;

struct Options {
  int room = 1;
  bool tutorialDone = true;
  int width = 1280;
  int height = 720;
  uint64_t seed = 1;
  // Overrides of the real layout and content.
  std::set<std::string> missingTemplates = {};  // resource templates taken away
  std::set<std::string> missingObjects = {};    // scene objects left out of the layout (by name, wherever they are)
  bool roomBlockAll = true;                     // the room controller has its blocker
  bool withTutorial = true;                     // the camera carries the Tutorial component
  bool leftovers = false;                       // what a layout editor leaves behind: on anchor A1 and beside the rooms
  size_t hintBadges = 0;                        // the hint badge keeps only its first pictures (0: all of them)
};

// What the current load of "Room" holds; refilled by every load.
struct RoomObjects {
  Ref<SceneObject> camera, imageBg, helpImageBg, blockAll, foregroundBlockAll;
  Ref<SceneObject> popUpPause, popUpLevelCompleted, popUpLevelFailed, popUpWatchVideoForTime, popUpWIN,
      popUpCrossPromotion, popUpMessage, placeholder;
  Ref<game::RoomScene> room;
  Ref<game::GameTimer> timer;
  Ref<game::Tutorial> tutorial;
  Ref<engine::Text> txtTimeLeft, txtAllTasks, txtCompletedTasks, txtHintsLeft, messageHeader, messageBody;
  Ref<engine::Animator> animTimeLeft, animTasks, animMoreOptionsMenu;
  Ref<engine::Image> imgHintsLeft, btnHintsImage, soundIcon, menuBg, levelBg;
  Ref<engine::Button> btnHints;
};

class RoomWorld {
 public:
  explicit RoomWorld(Options o = {}) : options(std::move(o)), h(options.seed, options.width, options.height) {
    engine::Engine& e = h.engine();
    host = std::make_shared<engine::RecordingHost>();
    game::myAdController::host = host;
    if (options.tutorialDone) engine::Prefs::SetInt(game::prefs_keys::kTutorial, 1);
    scenes::GameOptions game;
    game.room = options.room;
    scenes::RegisterAll(e, game);
    e.RegisterScene("Room", [this](engine::Engine& en) { BuildRoom(en); });
    scenes::CreateKeptObjectsBesideAds(e, game.reviewMode);
    e.LoadSceneNow("Room");
    if (!options.withTutorial) {
      // The component goes at the end of a frame; the camera sits that frame out, so the room's
      // set-up still runs on its own first frame, as on any load.
      h.Frames(1);
      objects.camera->SetActive(true);
    }
    h.Frames(1);
  }

  engine::Engine& engine() { return h.engine(); }
  game::RoomScene& room() { return *objects.room; }
  game::GameTimer& timer() { return *objects.timer; }
  const std::vector<std::string>& hostCalls() const { return host->calls(); }
  int HostCalls(const std::string& method) const {
    int n = 0;
    for (const std::string& c : hostCalls()) n += c == method;
    return n;
  }
  int Played(const char* clip) { return h.engine().audio().CountPlayed(clip); }
  bool Active(const Ref<SceneObject>& o) const { return o && o->ActiveInHierarchy(); }
  // Runs until the set-up's start pause is over.
  void PastStartPause() { h.Seconds(game::RoomScene::kStartPauseSeconds + 0.1f); }
  static std::string RoomName() { return "Room" + std::to_string(game::RoomScene::selectedRoom); }
  // The hint layer is inactive outside a hint display, so it is searched from its own object.
  SceneObject* HintAnchor(const std::string& name) {
    SceneObject* layer = objects.helpImageBg.get();
    return layer ? layer->Find(RoomName() + "/" + name) : nullptr;
  }
  int ErrorLines() const {
    int n = 0;
    for (const auto& l : h.log->lines) n += l.level == engine::LogLevel::Error;
    return n;
  }

  Options options;
  RoomObjects objects;
  std::shared_ptr<engine::RecordingHost> host;
  // The layout's pictures for the sound button, the used-up hint button and the hint badge.
  engine::SpritePtr soundOnSprite, soundOffSprite, hintOffSprite;
  std::vector<engine::SpritePtr> hintBadges;

 private:
  test::FreshStatics fresh_;

 public:
  test::Harness h;

 private:
  // Every object of the active scene named `name`.
  static void Named(SceneObject& o, const std::string& name, std::vector<SceneObject*>& out) {
    if (o.name == name) out.push_back(&o);
    for (SceneObject* c : o.children()) Named(*c, name, out);
  }

  void BuildRoom(engine::Engine& e) {
    scenes::BuildRoomScene(e);
    auto* room = e.FindComponent<game::RoomScene>();
    if (!room) {
      ADD_FAILURE() << "the room layout has no room controller";
      return;
    }
    SceneObject& cam = room->gameObject();
    RoomObjects o;
    o.camera = &cam;
    o.room = room;
    o.timer = cam.GetComponent<game::GameTimer>();
    o.tutorial = cam.GetComponent<game::Tutorial>();
    o.imageBg = room->LevelBg->gameObject().parent();
    o.helpImageBg = &room->HintBg->gameObject();
    o.levelBg = room->LevelBg;
    o.blockAll = &room->BlockAll->gameObject();
    o.foregroundBlockAll = e.Find("ForegroundBlockAll");
    o.popUpPause = room->PopUpPause;
    o.popUpLevelCompleted = room->PopUpLevelCompleted;
    o.popUpLevelFailed = room->PopUpLevelFailed;
    o.popUpWatchVideoForTime = room->PopUpWatchVideoForTime;
    o.popUpWIN = room->PopUpWIN;
    o.popUpCrossPromotion = room->PopUpCrossPromotion;
    o.popUpMessage = room->PopUpVideoNotAvailable;
    if (SceneObject* body = o.popUpMessage ? o.popUpMessage->Find("AnimationHolder/Body") : nullptr) {
      if (SceneObject* t = body->Find("HeaderHolder/TextHeader")) o.messageHeader = t->GetComponent<engine::Text>();
      if (SceneObject* t = body->Find("ContentHolder/TextBG/TextMessage")) o.messageBody = t->GetComponent<engine::Text>();
    }
    o.txtTimeLeft = o.timer->txtTimeLeft;
    o.animTimeLeft = o.timer->animTimeLeft;
    o.txtAllTasks = room->txtAllTasks;
    o.txtCompletedTasks = room->txtCompletedTasks;
    o.txtHintsLeft = room->txtHintsLeft;
    o.animTasks = room->animTasks;
    o.animMoreOptionsMenu = room->animMoreOptionsMenu;
    o.imgHintsLeft = room->imgHintsLeft;
    o.btnHints = room->btnHintsLeft;
    o.btnHintsImage = room->btnHintsLeft->gameObject().GetComponent<engine::Image>();
    o.soundIcon = room->BtnSoundIcon;
    o.menuBg = room->BtnMenuBG;

    // The overrides.
    for (const std::string& path : options.missingTemplates) e.resources().RemoveTemplate(path);
    for (const std::string& name : options.missingObjects) {
      std::vector<SceneObject*> found;
      for (SceneObject* root : e.Roots()) Named(*root, name, found);
      if (found.empty()) ADD_FAILURE() << "the room layout has no '" << name << "' to leave out";
      for (SceneObject* f : found) e.Destroy(f);  // no lookup finds it from now on
    }
    if (!options.roomBlockAll) room->BlockAll = nullptr;
    if (!options.withTutorial) {
      e.Destroy(o.tutorial.get());
      o.tutorial = nullptr;
      cam.SetActive(false);
    }
    if (options.leftovers) {
      if (SceneObject* a1 = o.imageBg->Find(RoomName() + "/A1")) o.placeholder = &e.CreateUIObject("Placeholder", a1);
      e.CreateUIObject("Junk", o.imageBg.get());
      e.CreateUIObject("Junk", o.helpImageBg.get());
    }
    if (options.hintBadges > 0 && options.hintBadges < room->hintsLeft.size()) room->hintsLeft.resize(options.hintBadges);

    soundOnSprite = room->SoundOn;
    soundOffSprite = room->SoundOff;
    hintOffSprite = room->imgHintsLeftOff;
    hintBadges = room->hintsLeft;
    objects = o;
  }
};

// The usual fixture: room 1 with the tutorial already done.
class RoomFixture : public ::testing::Test {
 protected:
  void Boot(Options o = {}) {
    world.reset();  // one engine at a time
    world = std::make_unique<RoomWorld>(std::move(o));
  }
  void SetUp() override { Boot(); }
  RoomWorld& w() { return *world; }
  test::Harness& h() { return world->h; }
  RoomObjects& obj() { return world->objects; }
  game::RoomScene& room() { return world->room(); }
  std::unique_ptr<RoomWorld> world;
};

}  // namespace roomtest
