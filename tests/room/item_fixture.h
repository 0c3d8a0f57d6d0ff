// A small room for the item, glow and particle tests: the main camera with a task recorder in the
// room controller's place, a canvas with the anchors of room 1, a trash bin, the highlight, a sound
// manager whose plays can be counted, and item templates placed by the room's own item set-up.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "content/item_key.h"
#include "content/room_names.h"
#include "engine/physics/physics2d.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "frontend/menu_manager.h"
#include "room/cleaning_tool.h"
#include "room/glow.h"
#include "room/item.h"
#include "room/particles_controller.h"
#include "room/room_scene.h"
#include "room/tutorial.h"
#include "state/game_data.h"
#include "support/fresh_statics.h"
#include "support/harness.h"
#include "support/scene_parts.h"

namespace itemtest {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using game::ItemActionType;

// Takes the room controller's place on the main camera: records every task report and counts it
// as the room does; with a particle controller set it also flies the trail to the counter.
class TaskRecorder : public engine::Component {
 public:
  std::string_view TypeName() const override { return "TaskRecorder"; }
  static const engine::CallTable<TaskRecorder> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }

  struct Report {
    Vec3 position;
    double time;
  };
  std::vector<Report> reports;
  engine::Ref<game::ParticlesController> particles;
  Vec3 counter{7, 4, 0};

  void TaskCompleted(Vec3 itemPos) {
    reports.push_back({itemPos, engine().time.time});
    if (particles) particles->ShootPS(itemPos, counter);
    ++game::GameData::CompletedTasks;
  }
};
inline const engine::CallTable<TaskRecorder> TaskRecorder::calls = {{"TaskCompleted", &TaskRecorder::TaskCompleted}};

// World geometry of the test room (camera at the origin, 10 units high).
inline constexpr float kLeftBorder = -8.0f;
inline constexpr float kTopBorder = 4.5f;
inline constexpr Vec3 kTrashAt{6, -3, 0};
inline constexpr float kItemScale = game::kDefaultItemScale;
// An item's sprite is 0.9 world units wide at the room's item scale.
inline constexpr float kSpriteUnits = 0.9f * 1080.0f / 10.0f / kItemScale;

struct Placement {
  ItemActionType action = ItemActionType::move;
  std::string start{};  // start anchor
  std::string goal{};   // goal anchor, for the actions that read one
  float startRot = 0;
  float endRot = 0;
  float endScale = 1;
  std::string holder{};
  bool destroyWithHolder = false;
  std::string dependents{};
  std::vector<std::string> alternatives{};
  std::string alternativePrefabs{};
};

class ItemRoomTest : public ::testing::Test {
 protected:
  using Item = game::Item;

  ItemRoomTest() {
    test::ResetGameStatics();
    game::GameData::TutorialShown = 1;
    game::GameData::TotalTasks = 20;
    game::RoomScene::selectedRoom = 1;
    BuildRoom();
  }

  engine::Engine& E() { return h.engine(); }

  void BuildRoom() {
    trashLayer = E().physics().DefineLayer(game::names::kTrashLayer);

    camera = &test::MainCamera(E());
    camera->transform().SetPosition({0, 0, -10});
    tasks = &camera->AddComponent<TaskRecorder>();

    canvas = &E().CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    E().renderer().LayoutCanvases();
    SceneObject& layer = E().CreateUIObject("ImageBG", canvas);
    room = &E().CreateUIObject("Room1", &layer);

    SceneObject& trash = E().CreateObject(game::names::TrashBin(0));
    trash.layer = trashLayer;
    trash.transform().SetPosition(kTrashAt);
    trash.AddComponent<engine::CircleCollider2D>().radius = 0.5f;

    glowObject = &E().CreateUIObject("GLOW", canvas);
    glowObject->transform().SetSizeDelta({120, 120});
    // The highlight lies over the item; it must not take the item's touches.
    glowObject->AddComponent<engine::Image>().raycastTarget = false;
    glow = &glowObject->AddComponent<game::Glow>();

    sound = &E().CreateObject("SoundManager");
    auto& sm = sound->AddComponent<game::SoundManager>();
    sm.toolClick = Source("toolClick");
    sm.error = Source("error");

    Item::LeftBorder = kLeftBorder;
    Item::TopBorder = kTopBorder;
  }

  engine::Ref<engine::AudioSource> Source(const char* name) {
    return &test::AudioSourceWithClip(E(), sound, name, test::kOneSample);  // so that every play is counted
  }

  // A start or goal anchor of room 1 at a world point.
  SceneObject& Anchor(const std::string& name, Vec3 world) {
    SceneObject& a = E().CreateUIObject(name, room);
    a.transform().SetSizeDelta({0, 0});
    a.transform().SetPosition(world);
    anchors[name] = &a;
    return a;
  }

  // An item template: sprite, box collider and an Item, named as the template; `extra` adds to it.
  void Template(const std::string& name, std::function<void(SceneObject&)> extra = {}) {
    E().resources().RegisterTemplate("Items/Room1/" + name, [name, extra](engine::Engine& e, SceneObject* parent) {
      SceneObject& o = e.CreateObject(name, parent);
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->name = name;
      sprite->size = {kSpriteUnits, kSpriteUnits};
      auto& sr = o.AddComponent<engine::SpriteRenderer>();
      sr.sprite = sprite;
      sr.sortingOrder = 3;
      o.AddComponent<engine::BoxCollider2D>().size = {kSpriteUnits, kSpriteUnits};
      o.AddComponent<game::Item>();
      if (extra) extra(o);
      return &o;
    });
  }

  // Creates an item and fills it through the room's own set-up (Item::SetUp), from a record made
  // of the placement.
  Item& Place(const std::string& name, const Placement& p) {
    if (!E().resources().HasTemplate(game::ItemTemplatePath(1, name))) Template(name);
    SceneObject* start = anchors.at(p.start);
    SceneObject* o = E().Instantiate(game::ItemTemplatePath(1, name), start);
    game::ItemData data;
    data.ACTION = p.action;
    data.SCALE = {kItemScale, kItemScale};
    data.START_ROT = static_cast<int32_t>(p.startRot);
    data.END_ROT = p.endRot;
    data.END_SCALE_FACTOR = p.endScale;
    data.ITEM_HOLDER = p.holder;
    data.DESTROY_WITH_I_H = p.destroyWithHolder;
    data.ITEMS_LIST = p.dependents;
    for (const std::string& a : p.alternatives) data.END_POS_ANCHOR2 += (data.END_POS_ANCHOR2.empty() ? "" : ";") + a;
    data.PREFAB2 = p.alternativePrefabs;
    Item& it = *o->GetComponent<Item>();
    SceneObject* goal = p.goal.empty() ? nullptr : anchors.at(p.goal);
    it.SetUp(name, data, *start, goal, [this](const std::string& a) { return anchors.at(a); });
    return it;
  }

  // Runs the first frame's hooks and opens the level for input, as two seconds into a room.
  void Boot() {
    h.Frames(1);
    game::RoomScene::bPause = false;
  }

  // Top-left pixels of a world point, as the harness's pointer helpers take them.
  Vec2 ScreenOf(Vec3 world) { return E().renderer().WorldToScreen().Apply(world.xy()); }

  // Grabs an item at its centre and moves past the drag threshold; the drag has begun and the item,
  // held where the finger went down, has followed the finger.
  static constexpr Vec2 kNudge{20, 0};
  void Grab(Item& it) {
    grabbedAt = ScreenOf(it.transform().Position());
    h.Press(grabbedAt);
    h.Move(grabbedAt + kNudge);
  }
  // Carries the grabbed item so that its centre lies on `world`.
  void CarryTo(Vec3 world) { h.Move(ScreenOf(world)); }
  void LetGo(Vec3 world) { h.Release(ScreenOf(world)); }
  void DragTo(Item& it, Vec3 world) {
    Grab(it);
    CarryTo(world);
    LetGo(world);
  }
  void Tap(Item& it) { h.Tap(ScreenOf(it.transform().Position())); }

  // Runs `seconds` of frames, recording the object's world position after each.
  std::vector<Vec3> Track(const SceneObject& o, float seconds) {
    std::vector<Vec3> seen;
    double end = E().time.time + seconds - 1e-6;
    while (E().time.time < end) {
      h.Frames(1);
      seen.push_back(o.transform().Position());
    }
    return seen;
  }
  // How many times a tracked position changed.
  static int Steps(Vec3 from, const std::vector<Vec3>& seen) {
    int n = 0;
    for (const Vec3& p : seen) {
      if (!(p == from)) ++n;
      from = p;
    }
    return n;
  }

  int Played(const char* clip) { return E().audio().CountPlayed(clip); }
  engine::SpriteRenderer& SpriteOf(const SceneObject& o) { return *o.GetComponent<engine::SpriteRenderer>(); }
  bool Interactive(const SceneObject& o) {
    return o.GetComponent<engine::Collider2D>()->enabled() && o.GetComponent<Item>()->enabled();
  }
  bool GlowShown() { return glowObject->GetComponent<engine::Image>()->enabled(); }

  test::Harness h;
  int trashLayer = -1;
  SceneObject* camera = nullptr;
  TaskRecorder* tasks = nullptr;
  SceneObject* canvas = nullptr;
  SceneObject* room = nullptr;
  SceneObject* glowObject = nullptr;
  game::Glow* glow = nullptr;
  SceneObject* sound = nullptr;
  std::map<std::string, SceneObject*> anchors;
  Vec2 grabbedAt;
};

inline void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace itemtest
