// The "Room" scene built in code. The controller finds most of it through the references set here;
// what the components find by name or path ("Canvas/BlockAll", "GLOW", "ActiveTool", the anchors,
// "TopLeftBorder", the tool slots) is named exactly so.
#include "scenes/room_layout.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/item_key.h"
#include "content/items_data.h"
#include "content/room_names.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/physics/physics2d.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"
#include "frontend/menu_manager.h"
#include "room/glow.h"
#include "room/game_timer.h"
#include "room/hand.h"
#include "room/particles_controller.h"
#include "room/room_scene.h"
#include "room/tutorial.h"
#include "scenes/room_content.h"
#include "scenes/room_dump.h"
#include "scenes/ui_kit.h"
#include "state/player_options.h"

namespace scenes {

using engine::AnimKey;
using engine::AnimProperty;
using engine::Color;
using engine::Tr;
using engine::SceneObject;
using engine::Vec2;
using namespace ui;

namespace {

// The collision layers, in the order they are defined: the bins', then each slot's dirt.
const std::vector<std::string> kCollisionLayers = {game::names::kTrashLayer, game::names::ToolLayer(1), game::names::ToolLayer(2),
                                                   game::names::ToolLayer(3)};
constexpr Color kCameraBackground = Color::Rgba8(40, 34, 48);
constexpr Color kHudText = Color::Rgba8(70, 45, 110);
constexpr Color kWhite = Color::White();
constexpr float kHudFont = 56;
constexpr float kTitleFont = 64;
constexpr float kBodyFont = 40;
constexpr Vec2 kHudButton{110, 110};
// The top-right buttons stand this far apart, centre to centre: menu, pause, hints from the corner.
constexpr float kHudPitch = 130;
constexpr Vec2 kHintButton{120, 120};
constexpr Vec2 kPopUpButton{140, 140};
// Wide enough that the longest title ("Every room is tidy!") keeps a margin inside the frame.
constexpr Vec2 kPanel{940, 580};
constexpr Vec2 kShortPanel{940, 400};
constexpr float kMenuPitch = 120;
constexpr float kMenuHiddenX = 220;  // the slide-out menu waits this far right of its place, off screen
constexpr float kSlideSeconds = 0.25f;
constexpr float kGlowSize = 220;
constexpr int kGlowCanvasOrder = 20;
constexpr int kHintBadges = 4;
constexpr int kTrashSortingOrder = 1;  // above the room picture, under every item
constexpr float kCalmParticles = 0.4f;  // share of the sparks, and of their speed, with Calmer motion

// ---- animation controllers the layout owns ----

engine::AnimState Pose(const char* name, std::vector<engine::AnimTrack> tracks, float length = 0.01f, bool loop = false,
                       const char* next = "") {
  return engine::AnimState{name, length, loop, std::move(tracks), {}, next};
}

engine::AnimTrack Keys(const char* path, AnimProperty p, std::vector<AnimKey> keys, engine::Ease ease = engine::Ease::InOut) {
  return engine::AnimTrack{path, p, std::move(keys), ease};
}

engine::AnimTransition OnTrigger(const char* to, const char* trigger) { return {"", to, trigger, "", true}; }

// The star pulses with each task; with Calmer motion it stays still (the count says it all).
engine::AnimatorControllerPtr BuildTasksController(bool calm) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Tasks";
  c->defaultState = "Idle";
  const float pulse = calm ? 1.0f : 1.3f, finale = calm ? 1.0f : 1.5f, settled = calm ? 1.0f : 1.2f;
  c->states = {Pose("Idle", {Keys("", AnimProperty::LocalScale, {AnimKey(0, 1, 1, 1)})}),
               Pose("TaskCompleted", {Keys("", AnimProperty::LocalScale, {AnimKey(0, 1, 1, 1), AnimKey(0.12f, pulse, pulse, 1), AnimKey(0.3f, 1, 1, 1)})},
                    0.3f, false, "Idle"),
               Pose("AllTasksCompleted",
                    {Keys("", AnimProperty::LocalScale, {AnimKey(0, 1, 1, 1), AnimKey(0.2f, finale, finale, 1), AnimKey(0.6f, settled, settled, 1)})}, 0.6f)};
  c->transitions = {OnTrigger("TaskCompleted", "tTaskCompleted"), OnTrigger("AllTasksCompleted", "tAllTasksCompleted")};
  return c;
}

engine::AnimatorControllerPtr TasksController() {
  static const engine::AnimatorControllerPtr lively = BuildTasksController(false), calm = BuildTasksController(true);
  return game::PlayerOptions::ReducedMotion() ? calm : lively;
}

// The last seconds: the clock flashes and swells; with Calmer motion it only stands larger, still.
engine::AnimatorControllerPtr BuildClockController(bool calm) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Clock";
  c->defaultState = "Idle";
  constexpr float kWarningScale = 1.15f;
  engine::AnimState blink =
      calm ? Pose("Blink", {Keys("", AnimProperty::TextAlpha, {AnimKey(0, 1)}),
                            Keys("", AnimProperty::LocalScale, {AnimKey(0, kWarningScale, kWarningScale, 1)})},
                  0.5f, true)
           : Pose("Blink",
                  {Keys("", AnimProperty::TextAlpha, {AnimKey(0, 1), AnimKey(0.25f, 0.25f), AnimKey(0.5f, 1)}),
                   Keys("", AnimProperty::LocalScale, {AnimKey(0, 1, 1, 1), AnimKey(0.25f, kWarningScale, kWarningScale, 1), AnimKey(0.5f, 1, 1, 1)})},
                  0.5f, true);
  c->states = {Pose("Idle", {Keys("", AnimProperty::TextAlpha, {AnimKey(0, 1)}), Keys("", AnimProperty::LocalScale, {AnimKey(0, 1, 1, 1)})}),
               blink};
  c->transitions = {{"", "Blink", "", "bTimerBlink", true}, {"", "Idle", "", "bTimerBlink", false}};
  return c;
}

engine::AnimatorControllerPtr ClockController() {
  static const engine::AnimatorControllerPtr lively = BuildClockController(false), calm = BuildClockController(true);
  return game::PlayerOptions::ReducedMotion() ? calm : lively;
}

// The slide-out menu: waits off screen to the right and slides in under the menu button.
engine::AnimatorControllerPtr MoreOptionsController(Vec2 shown) {
  auto c = std::make_shared<engine::AnimatorController>();
  const Vec2 hidden{shown.x + kMenuHiddenX, shown.y};
  auto at = [](Vec2 p, float t = 0) { return AnimKey(t, p.x, p.y); };
  c->name = "MoreOptionsMenu";
  c->defaultState = "Hidden";
  c->states = {Pose("Hidden", {Keys("", AnimProperty::AnchoredPosition, {at(hidden)})}),
               Pose("Show", {Keys("", AnimProperty::AnchoredPosition, {at(hidden), at(shown, kSlideSeconds)}, engine::Ease::Out)},
                    kSlideSeconds, false, "Shown"),
               Pose("Shown", {Keys("", AnimProperty::AnchoredPosition, {at(shown)})}),
               Pose("Hide", {Keys("", AnimProperty::AnchoredPosition, {at(shown), at(hidden, kSlideSeconds)}, engine::Ease::In)},
                    kSlideSeconds, false, "Hidden")};
  c->transitions = {OnTrigger("Show", "tShow"), OnTrigger("Hide", "tHide")};
  return c;
}

// The pointer hand: the animator sits on the pointer (which the tutorial moves and mirrors) and
// animates its child, the hand picture.
engine::AnimatorControllerPtr PointerController() {
  static const engine::AnimatorControllerPtr c = [] {
    constexpr const char* kHand = "Hand";
    constexpr float kPressed = 0.82f;
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Pointer";
    c->defaultState = "Hidden";
    c->states = {
        Pose("Hidden", {Keys(kHand, AnimProperty::ImageAlpha, {AnimKey(0, 0)})}),
        Pose("Start",
             {Keys(kHand, AnimProperty::ImageAlpha, {AnimKey(0, 1)}),
              Keys(kHand, AnimProperty::LocalScale, {AnimKey(0, 1, 1, 1), AnimKey(0.35f, kPressed, kPressed, 1), AnimKey(0.8f, 1, 1, 1)})},
             0.8f, true),
        Pose("Drag", {Keys(kHand, AnimProperty::ImageAlpha, {AnimKey(0, 1)}),
                      Keys(kHand, AnimProperty::LocalScale, {AnimKey(0, kPressed, kPressed, 1)})}),
        Pose("Release",
             {Keys(kHand, AnimProperty::ImageAlpha, {AnimKey(0, 1)}),
              Keys(kHand, AnimProperty::LocalScale, {AnimKey(0, kPressed, kPressed, 1), AnimKey(0.3f, 1, 1, 1)})},
             0.3f),
        Pose("FadeOut", {Keys(kHand, AnimProperty::ImageAlpha, {AnimKey(0, 1), AnimKey(0.5f, 0)})}, 0.5f, false, "Hidden"),
    };
    c->transitions = {OnTrigger("Start", "tStart"), OnTrigger("Drag", "tDrag"), OnTrigger("Release", "tRelease"),
                      OnTrigger("FadeOut", "tFadeOut")};
    return c;
  }();
  return c;
}

// ---- pieces ----

struct Built {
  game::RoomScene* room = nullptr;
  game::GameTimer* timer = nullptr;
  game::Tutorial* tutorial = nullptr;
  game::MenuManager* menuManager = nullptr;
  SceneObject* camera = nullptr;
  std::map<int, std::map<std::string, SceneObject*, std::less<>>> anchors;  // room -> name -> anchor
};

SceneObject& BuildCamera(engine::Engine& e, Built& b) {
  SceneObject& cam = e.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().SetPosition({0, 0, -10});
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.orthographicSize = 5;
  camera.backgroundColor = kCameraBackground;
  b.room = &cam.AddComponent<game::RoomScene>();
  b.timer = &cam.AddComponent<game::GameTimer>();
  b.tutorial = &cam.AddComponent<game::Tutorial>();
  // The room switches the tutorial on when it is due.
  b.tutorial->SetEnabled(false);
  b.camera = &cam;
  return cam;
}

SceneObject& Anchor(engine::Engine& e, SceneObject& container, const std::string& name, Vec2 pos) {
  return Node(e, container, name, At(kCenter, pos, {0, 0}));
}

// A start or goal anchor of the room layer: tagged, so that the set-up clears it before the items
// go on it. Nothing the game needs is built under one.
SceneObject& ItemAnchor(engine::Engine& e, SceneObject& container, const std::string& name, Vec2 pos) {
  SceneObject& a = Anchor(e, container, name, pos);
  a.tag = game::RoomScene::kAnchorTag;
  return a;
}

void BuildRoomLayer(engine::Engine& e, Built& b) {
  SceneObject& canvas = MakeCanvas(e, "RoomCanvas", "BG");
  SceneObject& layer = Node(e, canvas, "ImageBG", At(kCenter, {0, 0}, room_layout::kPictureSize));
  // The picture takes taps on the floor for the hand, which holds what a tap lifted; taps on the
  // bins, the anchors and finished items reach it too, through their parents.
  layer.AddComponent<game::Hand>();
  SceneObject& bg = ImageNode(e, layer, "BG", At(kCenter, {0, 0}, room_layout::kPictureBleedSize), nullptr, kWhite, true);
  b.room->LevelBg = bg.GetComponent<engine::Image>();
  const int trashLayer = e.physics().NameToLayer(game::names::kTrashLayer);
  for (int n = 1; n <= kRoomCount; ++n) {
    const RoomLayout& layout = RoomLayoutOf(n);
    SceneObject& room = Node(e, layer, game::names::RoomContainer(n), Fill());
    for (const auto& [name, pos] : layout.anchors) b.anchors[n][name] = &ItemAnchor(e, room, name, pos);
    const Vec2 border = layout.dragBorder.value_or(room_layout::kDefaultDragBorder);
    Node(e, room, "TopLeftBorder", At(kCenter, border, {0, 0}));
    for (size_t i = 0; i < layout.trash.size(); ++i) {
      const TrashBin& t = layout.trash[i];
      // A world object under the room's container: it scales with the picture and goes with it.
      SceneObject& bin = e.CreateObject(game::names::TrashBin(i), &room);
      bin.transform().SetLocalPosition({t.pos.x, t.pos.y, 0});
      bin.layer = trashLayer;
      auto& sr = bin.AddComponent<engine::SpriteRenderer>();
      sr.sprite = ArtSprite(t.sprite, t.size);
      sr.sortingLayerName = "BG";
      sr.sortingOrder = kTrashSortingOrder;
      bin.AddComponent<engine::BoxCollider2D>().size = t.collider;
    }
  }
}

void BuildHintLayer(engine::Engine& e, Built& b) {
  SceneObject& canvas = MakeCanvas(e, "HintCanvas", "HINTBG");
  SceneObject& layer = Node(e, canvas, "HelpImageBG", At(kCenter, {0, 0}, room_layout::kPictureSize));
  auto& group = layer.AddComponent<engine::CanvasGroup>();
  group.alpha = 0;
  b.room->HintBg = &group;
  SceneObject& bg = ImageNode(e, layer, "BG", At(kCenter, {0, 0}, room_layout::kPictureBleedSize), nullptr);
  bg.GetComponent<engine::Image>()->SetEnabled(false);  // the room gives it its picture
  for (int n = 1; n <= kRoomCount; ++n) {
    const RoomLayout& layout = RoomLayoutOf(n);
    SceneObject& room = Node(e, layer, game::names::RoomContainer(n), Fill());
    // Every anchor: the hint copies hang under the goal anchors and the start anchors of turned items.
    for (const auto& [name, pos] : layout.anchors) Anchor(e, room, name, pos);
    // The bin stays in the solved room too.
    for (const TrashBin& t : layout.trash) ImageNode(e, room, "TrashPicture", At(kCenter, t.pos, t.size), ArtSprite(t.sprite, t.size));
  }
}

SceneObject& BuildGlow(engine::Engine& e) {
  SceneObject& canvas = MakeCanvas(e, "GlowCanvas", "MOVE", kGlowCanvasOrder);
  SceneObject& glow = ImageNode(e, canvas, "GLOW", At(kCenter, {0, 0}, {kGlowSize, kGlowSize}), ArtSprite("art/common/Glow.svg"));
  glow.GetComponent<engine::Image>()->SetEnabled(false);
  glow.AddComponent<game::Glow>();
  return glow;
}

void BuildTaskCounter(engine::Engine& e, SceneObject& hud, Built& b) {
  SceneObject& pill = ImageNode(e, hud, "TasksBG", At(kTopLeft, {room_layout::kMargin, -room_layout::kMargin}, {340, 100}, kTopLeft),
                                ArtSprite("art/ui/Bar.svg"));
  // The counter's centre is where the task particles land, so its pivot is the star's centre. Only
  // the star pulses with a task: the numbers stay inside the pill at 39/39 too.
  SceneObject& tasks = Node(e, hud, "Tasks", At(kTopLeft, {room_layout::kMargin + 60, -room_layout::kMargin - 50}, {90, 90}));
  AddImage(tasks, ArtSprite("art/ui/TaskStar.svg"), kWhite, false);
  auto& anim = tasks.AddComponent<engine::Animator>();
  anim.controller = TasksController();
  b.room->animTasks = &anim;
  b.room->txtCompletedTasks = &Label(e, pill, "txtCompletedTasks", At(kLeft, {160, 0}, {100, 80}), "0", kHudFont, kHudText,
                                     engine::TextAlign::MiddleRight);
  Label(e, pill, "Slash", At(kLeft, {225, 0}, {30, 80}), "/", kHudFont, kHudText);
  b.room->txtAllTasks = &Label(e, pill, "txtAllTasks", At(kLeft, {285, 0}, {90, 80}), "0", kHudFont, kHudText,
                               engine::TextAlign::MiddleLeft);
}

void BuildClock(engine::Engine& e, SceneObject& hud, Built& b) {
  ImageNode(e, hud, "ClockBG", At(kTop, {-40, -room_layout::kMargin}, {250, 100}, kTop), ArtSprite("art/ui/Bar.svg"));
  ImageNode(e, hud, "ClockIcon", At(kTop, {-120, -room_layout::kMargin - 50}, {76, 76}), ArtSprite("art/ui/Clock.svg"));
  engine::Text& clock = Label(e, hud, "txtTimeLeft", At(kTop, {-10, -room_layout::kMargin - 50}, {150, 80}), "", kHudFont, kHudText);
  clock.gameObject().AddComponent<engine::Animator>().controller = ClockController();
  b.timer->txtTimeLeft = &clock;
  b.timer->animTimeLeft = clock.gameObject().GetComponent<engine::Animator>();
  MakeButton(e, hud, "btnAddTime", At(kTop, {142, -room_layout::kMargin - 50}, {100, 100}), ArtSprite("art/ui/PlusTime.svg"),
             Call(*b.timer, &game::GameTimer::TimeBtnClick));
  // Relaxed play shows no clock and offers no extra time.
  if (game::PlayerOptions::RelaxedMode())
    for (const char* name : {"ClockBG", "ClockIcon", "txtTimeLeft", "btnAddTime"})
      if (SceneObject* o = hud.Find(name)) o->SetActive(false);
}

// The hint button's place on the HUD, the third from the corner; the tutorial points at it.
Place HintButtonPlace() {
  const float m = room_layout::kMargin;
  return At(kTopRight, {-m - 2 * kHudPitch - kHintButton.x / 2, -m - kHintButton.y / 2}, kHintButton);
}

// Right to left: the menu button with its slide-out menu, pause, hints.
void BuildTopRight(engine::Engine& e, SceneObject& hud, Built& b) {
  const float m = room_layout::kMargin;
  game::RoomScene& room = *b.room;

  engine::Button& hints = MakeButton(e, hud, "btnHintsLeft", HintButtonPlace(), ArtSprite("art/ui/Hint.svg"),
                                     Call(room, &game::RoomScene::ShowHint));
  room.btnHintsLeft = &hints;
  for (int i = 0; i < kHintBadges; ++i) room.hintsLeft.push_back(ArtSprite("art/ui/" + std::string(i == 0 ? "HintVideo" : "Badge" + std::to_string(i)) + ".svg"));
  room.imgHintsLeftOff = ArtSprite("art/ui/HintOff.svg");
  SceneObject& badge = ImageNode(e, hints.gameObject(), "imgHintsLeft", At(kTopLeft, {8, -8}, {56, 56}), room.hintsLeft[1]);
  room.imgHintsLeft = badge.GetComponent<engine::Image>();
  // The badge pictures carry the number; the text keeps it for whoever reads it, drawn clear so a
  // stale count never shows once the badge is hidden.
  room.txtHintsLeft = &Label(e, badge, "txtHintsLeft", Fill(), "1", 36, {1, 1, 1, 0});

  MakeButton(e, hud, "btnPause", At(kTopRight, {-m - kHudPitch - kHudButton.x / 2, -m - kHudButton.y / 2}, kHudButton),
             ArtSprite("art/ui/Pause.svg"),
             Call(room, &game::RoomScene::btnPauseClick));

  // The menu button's own picture is only its touch area; the background that flips is its child,
  // so the press animation (which scales the button) leaves the flip alone.
  engine::Button& menu = MakeButton(e, hud, "btnMenu", At(kTopRight, {-m - kHudButton.x / 2, -m - kHudButton.y / 2}, kHudButton), nullptr,
                                    Call(room, &game::RoomScene::btnMenuClick));
  menu.gameObject().GetComponent<engine::Image>()->color = {1, 1, 1, 0};
  SceneObject& menuBg = ImageNode(e, menu.gameObject(), "BtnMenuBG", Fill(), ArtSprite("art/ui/MenuBG.svg"));
  room.BtnMenuBG = menuBg.GetComponent<engine::Image>();

  const Vec2 shown{-m, -m - kHudPitch};  // the slide-out menu opens under the menu button
  SceneObject& panel = Node(e, hud, "MoreOptionsMenu", At(kTopRight, {shown.x + kMenuHiddenX, shown.y}, {kHudButton.x, 4 * kMenuPitch}, kTopRight));
  auto& anim = panel.AddComponent<engine::Animator>();
  anim.controller = MoreOptionsController(shown);
  room.animMoreOptionsMenu = &anim;
  auto slot = [&](int i) { return At(kTop, {0, -kHudButton.y / 2 - i * kMenuPitch}, kHudButton); };
  engine::Button& sound = MakeButton(e, panel, "btnSound", slot(0), nullptr, Call(room, &game::RoomScene::btnSoundClick));
  sound.gameObject().GetComponent<engine::Image>()->color = {1, 1, 1, 0};
  room.SoundOn = ArtSprite("art/ui/SoundOn.svg");
  room.SoundOff = ArtSprite("art/ui/SoundOff.svg");
  room.BtnSoundIcon = &AddImage(Node(e, sound.gameObject(), "BtnSoundIcon", Fill()), room.SoundOn, kWhite, false);
  MakeButton(e, panel, "btnHome", slot(1), ArtSprite("art/ui/Home.svg"), Call(room, &game::RoomScene::btnHomeClick));
  MakeButton(e, panel, "btnReplay", slot(2), ArtSprite("art/ui/Replay.svg"), Call(room, &game::RoomScene::btnReplayClick));
  MakeButton(e, panel, "btnMoreApps", slot(3), ArtSprite("art/ui/MoreApps.svg"), Call(room, &game::RoomScene::btnMoreAppsClick));
}

SceneObject* BuildToolBar(engine::Engine& e, SceneObject& hud) {
  const float m = room_layout::kMargin, size = room_layout::kSlotSize, pitch = room_layout::kSlotPitch;
  SceneObject& bar = Node(e, hud, "ToolBar", At(kBottomLeft, {m, m}, {3 * pitch, pitch}, kBottomLeft));
  SceneObject* first = nullptr;
  for (int k = 1; k <= 3; ++k) {
    // The slot's centre is its position: the tutorial's pointer starts on slot 1 there.
    SceneObject& slot = Node(e, bar, game::names::ToolSlot(k), At(kBottomLeft, {size / 2 + (k - 1) * pitch, size / 2}, {size, size}));
    SceneObject& mask = ImageNode(e, slot, game::names::ToolSlotMask(k), Fill(), ArtSprite("art/ui/ToolSlot.svg"), kWhite, true);
    mask.AddComponent<engine::Mask>();
    SceneObject& usedUp = ImageNode(e, slot, "toolInactive", Fill(), ArtSprite("art/ui/ToolInactive.svg"));
    usedUp.GetComponent<engine::Image>()->SetEnabled(false);
    if (k == 1) first = &slot;
  }
  return first;
}

// The tutorial's items for a room: the first item to swap that holds nothing, the first item to move
// that has one start and no holder, and the first cobweb (slot 1's dirt) on a single start.
struct TutorialAnchors {
  std::string change, moveStart, moveGoal, dust;
};

TutorialAnchors TutorialAnchorsOf(int room) {
  TutorialAnchors t;
  if (room < game::ItemsData::kFirstRoom || room > game::ItemsData::kLastRoom) return t;
  game::ItemsData::Init(room);  // the room's set-up does the same a frame later
  for (const auto& entry : game::ItemsData::ActiveRoom()) {
    const game::ItemData& d = entry.value;
    const std::vector<std::string> starts = game::SplitList(d.START_POS_ANCHORS, false);
    if (starts.size() != 1) continue;
    if (t.change.empty() && d.ACTION == game::ItemActionType::changeSprite && d.ITEMS_LIST.empty()) t.change = starts[0];
    if (t.moveStart.empty() && d.ACTION == game::ItemActionType::move && d.ITEM_HOLDER.empty() && d.END_POS_ANCHOR2.empty()) {
      t.moveStart = starts[0];
      t.moveGoal = d.END_POS_ANCHOR;
    }
    if (t.dust.empty() && d.ACTION == game::ItemActionType::clean && d.TOOL == game::ToolType::duster) t.dust = starts[0];
  }
  return t;
}

void BuildTutorial(engine::Engine& e, SceneObject& hud, SceneObject* slotOne, Built& b) {
  game::Tutorial& tut = *b.tutorial;
  SceneObject& overlay = Node(e, hud, "TutorialOverlay", Fill());
  SceneObject& pointer = Node(e, overlay, "Pointer", At(kCenter, {0, 0}, {0, 0}));
  auto& anim = pointer.AddComponent<engine::Animator>();
  anim.controller = PointerController();
  // The fingertip is the pointer's position.
  SceneObject& hand = Node(e, pointer, "Hand", Place{kCenter, kCenter, {62.0f / 256, 1 - 39.0f / 256}, {0, 0}, {150, 150}});
  AddImage(hand, ArtSprite("art/ui/PointerHand.svg"), {1, 1, 1, 0}, false);
  pointer.SetActive(false);  // the tutorial shows it when it starts
  tut.animPointer = &anim;
  tut.btnHints = b.room->btnHintsLeft;
  tut.F1Start = slotOne;
  // Pointing at the hint button from below and to the left, where the mirrored hand reaches it: a
  // quarter of its width left of its centre and a third of its height below. The overlay covers the
  // HUD, so the button's place reads the same in both.
  const Place hints = HintButtonPlace();
  tut.F4Start = &Node(e, overlay, "F4Start", At(hints.anchorMin, {hints.pos.x - hints.size.x / 4, hints.pos.y - hints.size.y / 3}, {0, 0}));

  const TutorialAnchors t = TutorialAnchorsOf(game::RoomScene::selectedRoom);
  auto anchor = [&](const std::string& name) -> SceneObject* {
    auto room = b.anchors.find(game::RoomScene::selectedRoom);
    if (name.empty() || room == b.anchors.end()) return nullptr;
    auto it = room->second.find(name);
    return it == room->second.end() ? nullptr : it->second;
  };
  // Markers are compared by world position, so the anchors themselves serve.
  tut.F1End = anchor(t.dust);
  tut.F2Start = anchor(t.change);
  tut.F3Start = anchor(t.moveStart);
  tut.F3End = anchor(t.moveGoal);
}

void BuildHud(engine::Engine& e, Built& b) {
  SceneObject& hud = MakeControlCanvas(e, "HUD", "UI");
  BuildTaskCounter(e, hud, b);
  BuildClock(e, hud, b);
  BuildTopRight(e, hud, b);
  SceneObject* slotOne = BuildToolBar(e, hud);
  // After the tool bar, so a dragged tool draws over the slots.
  Node(e, hud, "ActiveTool", Fill());
  BuildTutorial(e, hud, slotOne, b);
}

// ---- pop-ups ----

engine::Text& Title(engine::Engine& e, SceneObject& holder, const engine::Message& text) {
  // As wide as the body: inside the panel's inner frame, a longer title is drawn smaller.
  return Label(e, holder, "Title", At(kTop, {0, -92}, {kPanel.x - 160, 90}), text, kTitleFont);
}

engine::Text& Body(engine::Engine& e, SceneObject& holder, const engine::Message& text) {
  return BodyLabel(e, holder, "Text", At(kCenter, {0, 30}, {kPanel.x - 160, 200}), text, kBodyFont, kHudText, engine::TextAlign::MiddleCenter, false);
}

struct PopUpButton {
  const char* name;
  const char* art;
  void (game::RoomScene::*handler)();
};

// A row of buttons along the panel's bottom edge.
void Buttons(engine::Engine& e, SceneObject& holder, game::RoomScene& room, std::initializer_list<PopUpButton> buttons) {
  const float pitch = kPopUpButton.x + 60;
  float x = -pitch * (static_cast<float>(buttons.size()) - 1) / 2;
  for (const PopUpButton& p : buttons) {
    MakeButton(e, holder, p.name, At(kBottom, {x, 40 + kPopUpButton.y / 2}, kPopUpButton), ArtSprite(std::string("art/ui/") + p.art + ".svg"),
               Call(room, p.handler));
    x += pitch;
  }
}

engine::Ref<SceneObject> PopUpWith(engine::Engine& e, SceneObject& popUps, const std::string& name, const engine::Message& title,
                                   const engine::Message& body, game::RoomScene& room, std::initializer_list<PopUpButton> buttons) {
  // A pop-up with no body text is only as tall as its title and buttons.
  PopUp p = MakePopUp(e, popUps, name, body.empty() ? kShortPanel : kPanel, ArtSprite("art/ui/Panel.svg"));
  Title(e, *p.holder, title);
  if (!body.empty()) Body(e, *p.holder, body);
  Buttons(e, *p.holder, room, buttons);
  return p.root;
}

void BuildPopUps(engine::Engine& e, Built& b) {
  using R = game::RoomScene;
  game::RoomScene& room = *b.room;
  SceneObject& canvas = MakeControlCanvas(e, "Canvas", "POPUP");
  b.menuManager = &canvas.AddComponent<game::MenuManager>();
  room.menuManager = b.menuManager;
  SceneObject& popUps = Node(e, canvas, "PopUps", Fill());

  room.PopUpPause = PopUpWith(e, popUps, "PopUpPause", Tr("Paused"), {}, room,
                              {{"btnResume", "PlayRound", &R::btnResumeGameClick}, {"btnHome", "Home", &R::btnHomeClick},
                               {"btnReplay", "Replay", &R::btnReplayClick}});
  room.PopUpLevelCompleted = PopUpWith(e, popUps, "PopUpLevelCompleted", Tr("Room tidied!"), Tr("Every task is done."), room,
                                       {{"btnNextLevel", "Next", &R::btnNextLevelClick}, {"btnReplay", "Replay", &R::btnReplayClick},
                                        {"btnHome", "Home", &R::btnHomeClick}});
  room.PopUpLevelFailed = PopUpWith(e, popUps, "PopUpLevelFailed", Tr("Time is up"), Tr("The room is still untidy."), room,
                                    {{"btnReplay", "Replay", &R::btnReplayClick}, {"btnHome", "Home", &R::btnHomeClick}});
  room.PopUpWIN = PopUpWith(e, popUps, "PopUpWIN", Tr("Every room is tidy!"), Tr("You have tidied the whole house."), room,
                            {{"btnHome", "Home", &R::btnHomeClick}, {"btnReplay", "Replay", &R::btnReplayClick}});
  room.PopUpWatchVideoForTime = PopUpWith(e, popUps, "PopUpWatchVideoForTime", Tr("Out of time"), Tr("Watch a video for more time?"), room,
                                          {{"btnWatchVideo", "Video", &R::btnWatchVideoTime},
                                           {"btnNoThanks", "Close", &R::btnTimeNoThanksClick}});

  {
    // Shown instead of the room when its files cannot be read; the text names the room.
    PopUp p = MakePopUp(e, popUps, "PopUpRoomError", kPanel, ArtSprite("art/ui/Panel.svg"));
    Title(e, *p.holder, Tr("Sorry!"));
    room.txtRoomError = &Body(e, *p.holder, engine::Message());
    Buttons(e, *p.holder, room, {{"btnHome", "Home", &R::btnHomeClick}});
    room.PopUpRoomError = p.root;
  }
  {
    PopUp p = MakePopUp(e, popUps, "PopUpCrossPromotion", kPanel, ArtSprite("art/ui/Panel.svg"));
    Title(e, *p.holder, Tr("More games"));
    for (int i = 0; i < 3; ++i)
      ImageNode(e, *p.holder, "Game" + std::to_string(i + 1), At(kCenter, {(static_cast<float>(i) - 1) * 220, 20}, {180, 180}),
                ArtSprite("art/ui/MoreApps.svg"));
    Buttons(e, *p.holder, room, {{"btnClose", "Close", &R::btnCloseMoreAppsClick}});
    room.PopUpCrossPromotion = p.root;
  }
  {
    // The message pop-up: the manager writes its header and body at fixed paths.
    PopUp p = MakePopUp(e, popUps, "PopUpMessage", {kPanel.x, 480}, ArtSprite("art/ui/Panel.svg"));
    SceneObject& body = Node(e, *p.holder, "Body", Fill());
    SceneObject& header = Node(e, body, "HeaderHolder", At(kTop, {0, -60}, {kPanel.x - 80, 90}));
    Label(e, header, "TextHeader", Fill(), "", kTitleFont);
    SceneObject& content = Node(e, body, "ContentHolder", At(kCenter, {0, 30}, {kPanel.x - 160, 180}));
    SceneObject& textBg = Node(e, content, "TextBG", Fill());
    BodyLabel(e, textBg, "TextMessage", Fill(), "", kBodyFont, kHudText, engine::TextAlign::MiddleCenter, false);
    Buttons(e, *p.holder, room, {{"btnClose", "Close", &R::btnClosePopUpVideoNotAvailable}});
    room.PopUpVideoNotAvailable = p.root;
  }
  // Last, so it lies over every pop-up.
  room.BlockAll = &MakeBlocker(e, canvas, "BlockAll");

  SceneObject& foreground = MakeCanvas(e, "ForegroundCanvas", "BLOCK");
  MakeBlocker(e, foreground, "ForegroundBlockAll");
}

void BuildParticles(engine::Engine& e, Built& b) {
  SceneObject& holder = e.CreateObject("TaskParticles");
  auto& controller = holder.AddComponent<game::ParticlesController>();
  engine::SpritePtr spark = ArtSprite("art/common/Sparkle.svg", {0.45f, 0.45f});
  engine::Ref<engine::ParticleSystem>* fields[] = {&controller.PS1, &controller.PS2, &controller.PS3};
  for (int k = 0; k < 3; ++k) {
    SceneObject& emitter = e.CreateObject("PS" + std::to_string(k + 1), &holder);
    auto& ps = emitter.AddComponent<engine::ParticleSystem>();
    ps.sprite = spark;
    ps.startColor = Color::Rgba8(255, 236, 140);
    ps.endColor = {1, 0.85f, 0.4f, 0};
    // With Calmer motion the trail is sparser and its sparks drift more slowly.
    const float calm = game::PlayerOptions::ReducedMotion() ? kCalmParticles : 1.0f;
    ps.startLifetime = 0.45f;
    ps.startSpeed = 0.4f * calm;
    ps.startSize = 0.3f;
    ps.endSize = 0.05f;
    ps.rateOverDistance = 14 * calm;
    ps.emissionRate = 20 * calm;
    ps.sortingLayerName = "TOOL";
    // The head of the trail.
    SceneObject& head = e.CreateObject("Spark", &emitter);
    auto& sr = head.AddComponent<engine::SpriteRenderer>();
    sr.sprite = spark;
    sr.sortingLayerName = "TOOL";
    *fields[k] = &ps;
  }
  b.room->psController = &controller;
}

}  // namespace

void BuildRoomScene(engine::Engine& e) {
  for (const std::string& layer : kCollisionLayers) e.physics().DefineLayer(layer);
  e.renderer().minPressAcrossDp = kFingerDp;
  Built b;
  BuildCamera(e, b);
  // The layout files are read (and their problems logged) when the room scene is first built; a
  // room with any problem is not played.
  if (const RoomLayout& layout = RoomLayoutOf(game::RoomScene::selectedRoom); !layout.errors.empty())
    b.room->contentProblem = layout.errors.size() == 1 ? layout.errors.front()
                                                       : layout.errors.front() + " (and " + std::to_string(layout.errors.size() - 1) + " more)";
  BuildRoomLayer(e, b);
  BuildHintLayer(e, b);
  BuildGlow(e);
  BuildHud(e, b);
  BuildPopUps(e, b);
  BuildParticles(e, b);
  // The controller reads world positions on its first frame (item starts, the drag border, the
  // tool slots), before the frame would place the canvases.
  e.renderer().LayoutCanvases();
  // The emitters rest on the task counter, where every flight ends.
  const engine::Vec3 rest = b.room->animTasks->transform().Position();
  for (auto* ps : {b.room->psController->PS1.get(), b.room->psController->PS2.get(), b.room->psController->PS3.get()})
    ps->transform().SetPosition({rest.x, rest.y, -1});
}

void RegisterRoomScene(engine::Engine& engine) {
  for (const std::string& layer : kCollisionLayers) engine.physics().DefineLayer(layer);
  RegisterRoomContent(engine);
  RegisterRoomDump();
  engine.RegisterScene(game::names::kRoomScene, BuildRoomScene);
}

}  // namespace scenes
