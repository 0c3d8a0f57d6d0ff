// A room scene built in code for the room controller and timer tests: the camera with the room
// controller, timer and tutorial, the canvas with its layers, anchors, tool bar, HUD and pop-ups,
// the kept sound manager, host bridge and back-key manager, and a generic template for every
// template name the eight room tables use.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/my_ad_controller.h"
#include "audio/sound_manager.h"
#include "content/item_key.h"
#include "content/items_data.h"
#include "engine/anim/particle_system.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "frontend/escape_button_manager.h"
#include "frontend/menu_manager.h"
#include "frontend/popup_animations.h"
#include "room/cleaning_tool.h"
#include "room/game_timer.h"
#include "room/glow.h"
#include "room/item.h"
#include "room/particles_controller.h"
#include "room/room_scene.h"
#include "room/tutorial.h"
#include "state/game_data.h"
#include "state/prefs_keys.h"
#include "support/fresh_statics.h"
#include "support/harness.h"
#include "support/scene_parts.h"

namespace roomtest {

using engine::Ref;
using engine::SceneObject;

struct Options {
  int room = 1;
  bool tutorialDone = true;
  int width = 1280;
  int height = 720;
  uint64_t seed = 1;
  std::set<std::string> missingTemplates = {};  // resource paths left unregistered
  std::set<std::string> missingObjects = {};    // scene objects left out of the layout (by name)
  bool roomBlockAll = true;                // RoomScene.BlockAll set in the layout
  bool withTutorial = true;                // the camera carries the Tutorial component
};

// What the current load of "Room" holds; refilled by every load.
struct RoomObjects {
  Ref<SceneObject> camera, canvas, imageBg, helpImageBg, blockAll, foregroundBlockAll, tasks;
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
    host = std::make_shared<engine::RecordingHost>();
    game::myAdController::host = host;
    if (options.tutorialDone) engine::Prefs::SetInt(game::prefs_keys::kTutorial, 1);
    game::RoomScene::selectedRoom = options.room;
    MakeSprites();
    RegisterContent();
    RegisterScenes();
    CreateKeptObjects();
    h.engine().LoadSceneNow("Room");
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
  SceneObject* RoomAnchor(const std::string& name) { return eng().Find("ImageBG/" + RoomName() + "/" + name); }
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
  engine::SpritePtr soundOnSprite, soundOffSprite, hintOffSprite, itemSprite;
  std::vector<engine::SpritePtr> hintBadges;

 private:
  test::FreshStatics fresh_;

 public:
  test::Harness h;

 private:
  const engine::Engine& eng() const { return *h.eng; }

  static engine::SpritePtr Sprite(const std::string& name, float size = 1) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    s->size = {size, size};
    return s;
  }

  void MakeSprites() {
    soundOnSprite = Sprite("soundOn");
    soundOffSprite = Sprite("soundOff");
    hintOffSprite = Sprite("hintsOff");
    itemSprite = Sprite("item", 0.02f);
    hintBadges = {Sprite("hints0"), Sprite("hints1")};
  }

  // Every anchor name a room's table uses, in first-use order.
  static std::vector<std::string> AnchorsOf(int room) {
    game::ItemsData::Init(room);
    std::vector<std::string> out;
    std::set<std::string> seen;
    auto add = [&](const std::string& a) {
      if (!a.empty() && seen.insert(a).second) out.push_back(a);
    };
    for (const auto& e : game::ItemsData::Room(room)) {
      for (const auto& a : game::SplitList(e.value.START_POS_ANCHORS, true)) add(a);
      add(e.value.END_POS_ANCHOR);
      for (const auto& a : game::SplitList(e.value.END_POS_ANCHOR2, true)) add(a);
    }
    return out;
  }

  void RegisterTemplate(const std::string& path, const std::string& name) {
    if (options.missingTemplates.count(path)) return;
    engine::SpritePtr sprite = itemSprite;
    engine().resources().RegisterTemplate(path, [name, sprite](engine::Engine& e, SceneObject* parent) {
      SceneObject& o = e.CreateObject(name, parent);
      o.AddComponent<engine::SpriteRenderer>().sprite = sprite;
      o.AddComponent<engine::BoxCollider2D>().size = {0.02f, 0.02f};
      o.AddComponent<game::Item>();
      // The chandelier's arm is a child sprite that its hint copy must show too.
      if (name == "Chandelier") e.CreateObject("Chandelier", &o).AddComponent<engine::SpriteRenderer>().sprite = sprite;
      return &o;
    });
  }

  void RegisterContent() {
    engine::Engine& e = engine();
    for (const char* layer : {"Trash", "Tool1Interact", "Tool2Interact", "Tool3Interact"}) e.physics().DefineLayer(layer);
    for (int room = 1; room <= 8; ++room) {
      const std::string n = std::to_string(room);
      e.resources().RegisterSprite("BGCompressed/Room" + n, Sprite("bg" + n));
      game::ItemsData::Init(room);
      for (const auto& entry : game::ItemsData::Room(room)) {
        const std::string name = game::TemplateName(entry.key);
        for (const std::string& t : {name, game::ChangedName(name)}) RegisterTemplate("Items/Room" + n + "/" + t, t);
        for (const auto& alt : game::SplitList(entry.value.PREFAB2, true)) RegisterTemplate("Items/Room" + n + "/" + alt, alt);
      }
    }
    const std::pair<const char*, game::ToolType> tools[] = {{"Prefabs/Tools/Duster", game::ToolType::duster},
                                                            {"Prefabs/Tools/Brush", game::ToolType::brush},
                                                            {"Prefabs/Tools/Sponge", game::ToolType::sponge}};
    for (const auto& [path, type] : tools) {
      if (options.missingTemplates.count(path)) continue;
      const std::string name = std::string(path).substr(std::string("Prefabs/Tools/").size());
      const game::ToolType t = type;
      e.resources().RegisterTemplate(path, [name, t](engine::Engine& en, SceneObject* parent) {
        SceneObject& o = en.CreateUIObject(name, parent);
        o.AddComponent<engine::Image>();
        o.AddComponent<game::CleaningTool>().toolType = t;
        en.CreateUIObject("Anim", &o).AddComponent<engine::Animator>();
        return &o;
      });
    }
  }

  bool Wanted(const std::string& name) const { return options.missingObjects.count(name) == 0; }

  SceneObject& Ui(const std::string& name, SceneObject* parent) { return engine().CreateUIObject(name, parent); }

  engine::Text& TextAt(const std::string& name, SceneObject* parent) { return Ui(name, parent).AddComponent<engine::Text>(); }

  SceneObject& PopUp(const std::string& name, SceneObject& parent) {
    SceneObject& p = test::PopUpPanel(engine(), parent, name);
    p.SetActive(false);
    return p;
  }

  void BuildAnchors(SceneObject& layer, bool tagged) {
    for (int room = 1; room <= 8; ++room) {
      SceneObject& container = Ui("Room" + std::to_string(room), &layer);
      const std::vector<std::string> anchors = AnchorsOf(room);
      for (size_t i = 0; i < anchors.size(); ++i) {
        if (!Wanted(anchors[i])) continue;
        SceneObject& a = Ui(anchors[i], &container);
        if (tagged) a.tag = "ANCHOR";
        a.transform().SetAnchoredPosition({static_cast<float>(i % 10) * 150 - 700, static_cast<float>(i / 10) * 150 - 400});
      }
    }
    // A leftover of the layout editor that the set-up must remove.
    Ui("Junk", &layer);
  }

  void BuildRoom(engine::Engine& e) {
    RoomObjects o;
    SceneObject& cam = test::MainCamera(e);
    auto& room = cam.AddComponent<game::RoomScene>();
    auto& timer = cam.AddComponent<game::GameTimer>();
    game::Tutorial* tutorial = options.withTutorial ? &cam.AddComponent<game::Tutorial>() : nullptr;
    if (tutorial) tutorial->SetEnabled(false);
    o.camera = &cam;
    o.room = &room;
    o.timer = &timer;
    o.tutorial = tutorial;

    SceneObject& canvas = Ui("Canvas", nullptr);
    canvas.AddComponent<engine::Canvas>();
    auto& menuManager = canvas.AddComponent<game::MenuManager>();
    o.canvas = &canvas;

    // Room picture and its anchors.
    SceneObject& imageBg = Ui("ImageBG", &canvas);
    auto& levelBg = Ui("BG", &imageBg).AddComponent<engine::Image>();
    BuildAnchors(imageBg, true);
    o.imageBg = &imageBg;
    o.levelBg = &levelBg;
    if (SceneObject* a = imageBg.Find(RoomName() + "/A1")) o.placeholder = &Ui("Placeholder", a);

    // The hint layer, above the room.
    SceneObject& help = Ui("HelpImageBG", &canvas);
    auto& hintBg = help.AddComponent<engine::CanvasGroup>();
    auto& helpBgImage = Ui("BG", &help).AddComponent<engine::Image>();
    helpBgImage.SetEnabled(false);
    BuildAnchors(help, false);
    help.SetActive(false);
    o.helpImageBg = &help;

    if (Wanted("TopLeftBorder")) Ui("TopLeftBorder", &canvas).transform().SetAnchoredPosition({-800, 400});

    // Tool bar: each slot's parent also holds the slot's used-up mark.
    SceneObject& toolBar = Ui("ToolBar", &canvas);
    SceneObject* slotOne = nullptr;
    for (int k = 1; k <= 3; ++k) {
      SceneObject& holder = Ui("Tool0" + std::to_string(k), &toolBar);
      holder.transform().SetAnchoredPosition({700, 300 - 200.0f * k});
      const std::string slotName = "Tool0" + std::to_string(k) + "Mask";
      if (Wanted(slotName)) {
        SceneObject& slot = Ui(slotName, &holder);
        slot.AddComponent<engine::Mask>();
        slot.AddComponent<engine::Image>();
      }
      Ui("toolInactive", &holder).AddComponent<engine::Image>().SetEnabled(false);
      if (k == 1) slotOne = &holder;
    }
    Ui("ActiveTool", &canvas);
    SceneObject& glow = Ui("GLOW", &canvas);
    glow.AddComponent<engine::Image>();
    glow.AddComponent<game::Glow>();

    // HUD.
    SceneObject& tasks = Ui("Tasks", &canvas);
    tasks.transform().SetAnchoredPosition({0, 480});
    auto& animTasks = tasks.AddComponent<engine::Animator>();
    auto& txtAll = TextAt("txtAllTasks", &tasks);
    auto& txtDone = TextAt("txtCompletedTasks", &tasks);
    auto& txtTime = TextAt("txtTimeLeft", &canvas);
    auto& animTime = txtTime.gameObject().AddComponent<engine::Animator>();
    SceneObject& btnHintsObject = Ui("btnHints", &canvas);
    auto& btnHintsImage = btnHintsObject.AddComponent<engine::Image>();
    auto& btnHints = btnHintsObject.AddComponent<engine::Button>();
    auto& imgHintsLeft = Ui("imgHintsLeft", &btnHintsObject).AddComponent<engine::Image>();
    auto& txtHintsLeft = TextAt("txtHintsLeft", &btnHintsObject);
    txtHintsLeft.text = "1";
    auto& soundIcon = Ui("SoundIcon", &Ui("btnSound", &canvas)).AddComponent<engine::Image>();
    auto& menuBg = Ui("MenuBG", &Ui("btnMenu", &canvas)).AddComponent<engine::Image>();
    auto& animMenu = Ui("MoreOptionsMenu", &canvas).AddComponent<engine::Animator>();
    o.tasks = &tasks;
    o.animTasks = &animTasks;
    o.txtAllTasks = &txtAll;
    o.txtCompletedTasks = &txtDone;
    o.txtTimeLeft = &txtTime;
    o.animTimeLeft = &animTime;
    o.btnHints = &btnHints;
    o.btnHintsImage = &btnHintsImage;
    o.imgHintsLeft = &imgHintsLeft;
    o.txtHintsLeft = &txtHintsLeft;
    o.soundIcon = &soundIcon;
    o.menuBg = &menuBg;
    o.animMoreOptionsMenu = &animMenu;

    // Pop-ups.
    SceneObject& popUps = Ui("PopUps", &canvas);
    o.popUpPause = &PopUp("PopUpPause", popUps);
    o.popUpLevelCompleted = &PopUp("PopUpLevelCompleted", popUps);
    o.popUpLevelFailed = &PopUp("PopUpLevelFailed", popUps);
    o.popUpWatchVideoForTime = &PopUp("PopUpWatchVideoForTime", popUps);
    o.popUpWIN = &PopUp("PopUpWIN", popUps);
    o.popUpCrossPromotion = &PopUp("PopUpCrossPromotion", popUps);
    SceneObject& message = PopUp("PopUpMessage", popUps);
    SceneObject& body = Ui("Body", message.Find("AnimationHolder"));
    o.messageHeader = &TextAt("TextHeader", &Ui("HeaderHolder", &body));
    o.messageBody = &TextAt("TextMessage", &Ui("TextBG", &Ui("ContentHolder", &body)));
    o.popUpMessage = &message;

    // Blockers: the room's, and the one used when the room has none.
    SceneObject& blockAll = Ui("BlockAll", &canvas);
    auto& blockGroup = blockAll.AddComponent<engine::CanvasGroup>();
    blockGroup.blocksRaycasts = false;
    blockAll.AddComponent<engine::Image>().color = {1, 1, 1, 0};
    o.blockAll = &blockAll;
    SceneObject& foreground = Ui("ForegroundBlockAll", &canvas);
    foreground.AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
    o.foregroundBlockAll = &foreground;

    // Task particles.
    SceneObject& particles = e.CreateObject("Particles");
    auto& ps = particles.AddComponent<game::ParticlesController>();
    ps.PS1 = &e.CreateObject("PS1", &particles).AddComponent<engine::ParticleSystem>();
    ps.PS2 = &e.CreateObject("PS2", &particles).AddComponent<engine::ParticleSystem>();
    ps.PS3 = &e.CreateObject("PS3", &particles).AddComponent<engine::ParticleSystem>();

    // Tutorial overlay and markers (room 1: the blanket to change, the candle to move).
    SceneObject& overlay = Ui("TutorialOverlay", &canvas);
    SceneObject& pointer = Ui("Pointer", &overlay);
    auto& pointerAnim = pointer.AddComponent<engine::Animator>();
    if (tutorial) {
      tutorial->animPointer = &pointerAnim;
      tutorial->btnHints = &btnHints;
      tutorial->F1Start = slotOne;
      tutorial->F1End = &Ui("F1End", &overlay);
      tutorial->F4Start = &Ui("F4Start", &overlay);
      const std::string roomPath = RoomName() + "/";
      tutorial->F2Start = imageBg.Find(roomPath + "A23");
      tutorial->F3Start = imageBg.Find(roomPath + "A24");
      tutorial->F3End = imageBg.Find(roomPath + "E8");
    }

    // The room controller's references.
    room.PopUpCrossPromotion = o.popUpCrossPromotion;
    room.PopUpPause = o.popUpPause;
    room.PopUpLevelCompleted = o.popUpLevelCompleted;
    room.PopUpLevelFailed = o.popUpLevelFailed;
    room.PopUpWatchVideoForTime = o.popUpWatchVideoForTime;
    room.PopUpVideoNotAvailable = o.popUpMessage;
    room.PopUpWIN = o.popUpWIN;
    room.menuManager = &menuManager;
    room.SoundOn = soundOnSprite;
    room.SoundOff = soundOffSprite;
    room.BtnSoundIcon = &soundIcon;
    room.BtnMenuBG = &menuBg;
    room.animMoreOptionsMenu = &animMenu;
    if (options.roomBlockAll) room.BlockAll = &blockGroup;
    room.HintBg = &hintBg;
    room.LevelBg = &levelBg;
    room.animTasks = &animTasks;
    room.txtAllTasks = &txtAll;
    room.txtCompletedTasks = &txtDone;
    room.txtHintsLeft = &txtHintsLeft;
    room.imgHintsLeft = &imgHintsLeft;
    room.imgHintsLeftOff = hintOffSprite;
    room.hintsLeft = hintBadges;
    room.btnHintsLeft = &btnHints;
    room.psController = &ps;
    timer.txtTimeLeft = &txtTime;

    objects = o;
  }

  void RegisterScenes() {
    engine().RegisterScene("Room", [this](engine::Engine& e) { BuildRoom(e); });
    engine().RegisterScene("Map", [](engine::Engine& e) { test::MainCamera(e); });
  }

  engine::Ref<engine::AudioSource> Source(SceneObject& root, const char* name) {
    return &test::AudioSourceWithClip(engine(), &root, name, test::kTenthOfASecond);
  }

  // The objects earlier scenes create and keep across loads.
  void CreateKeptObjects() {
    engine::Engine& e = engine();
    SceneObject& sound = e.CreateObject("SoundManager");
    e.BeginBuild();
    auto& sm = sound.AddComponent<game::SoundManager>();
    sm.buttonClick = Source(sound, "buttonClick");
    sm.taskCompleted = Source(sound, "taskCompleted");
    sm.timeCountdown = Source(sound, "timeCountdown");
    sm.popup = Source(sound, "popup");
    sm.error = Source(sound, "error");
    sm.toolClick = Source(sound, "toolClick");
    e.EndBuild();
    e.DontDestroyOnLoad(&sound);
    SceneObject& bridge = e.CreateObject("AdController");
    bridge.AddComponent<game::myAdController>();
    e.CreateObject("EscapeButtonManager").AddComponent<game::EscapeButtonManager>();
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
