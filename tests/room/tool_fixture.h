// A small room for the tool and tutorial tests: the main camera, a canvas with the three tool slots
// (mask and image on each slot, a hidden used-up mark beside it), the drag parent "ActiveTool",
// dirt that records the cleaning message, and a sound manager whose plays can be counted.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "audio/sound_manager.h"
#include "content/room_names.h"
#include "engine/anim/animator.h"
#include "engine/physics/physics2d.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "room/cleaning_tool.h"
#include "room/room_scene.h"
#include "room/tutorial.h"
#include "state/game_data.h"
#include "support/fresh_statics.h"
#include "support/harness.h"
#include "support/scene_parts.h"

namespace tooltest {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Stands in for a dirt item: counts the cleaning message and, as a real item does, switches its
// collider off so that a later drop no longer finds it.
class DirtProbe : public engine::Component {
 public:
  std::string_view TypeName() const override { return "DirtProbe"; }
  const engine::CallTableBase* Calls() const override {
    static const engine::CallTable<DirtProbe> table = {{"FadeOut_CleaningTool", &DirtProbe::FadeOut_CleaningTool}};
    return &table;
  }
  int cleaned = 0;
  void FadeOut_CleaningTool() {
    ++cleaned;
    if (auto* c = gameObject().GetComponent<engine::Collider2D>()) c->SetEnabled(false);
  }
};

struct ToolKind {
  const char* name;
  game::ToolType type;
  const char* trigger;
  const char* cleanState;
};
inline constexpr std::array<ToolKind, 3> kTools = {{
    {"Duster", game::ToolType::duster, "tDusterClean", "DusterClean"},
    {"Brush", game::ToolType::brush, "tLeftRightClean", "LeftRightClean"},
    {"Sponge", game::ToolType::sponge, "tUpDownClean", "UpDownClean"},
}};
inline constexpr float kCleanAnimSeconds = 0.4f;

class ToolRoomTest : public ::testing::Test {
 protected:
  ToolRoomTest() {
    test::ResetGameStatics();
    // Tools and items are judged outside the tutorial unless a test opens it.
    game::GameData::TutorialShown = 1;
    BuildRoom();
  }

  engine::Engine& E() { return h.engine(); }

  void BuildRoom() {
    for (int k = 1; k <= game::names::kToolSlots; ++k) E().physics().DefineLayer(game::names::ToolLayer(k));

    camera = &test::MainCamera(E());
    camera->transform().SetPosition({0, 0, -10});

    canvas = &E().CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();

    for (int k = 0; k < 3; ++k) {
      SceneObject& holder = E().CreateUIObject(game::names::ToolSlot(k + 1), canvas);
      holder.transform().SetAnchoredPosition({-800.0f + 200.0f * static_cast<float>(k), -420});
      holder.transform().SetSizeDelta({160, 160});
      // Drawn under the slot, so it never takes the tool's touches.
      SceneObject& mark = E().CreateUIObject("toolInactive", &holder);
      mark.transform().SetSizeDelta({140, 140});
      mark.AddComponent<engine::Image>().SetEnabled(false);
      SceneObject& slot = E().CreateUIObject(game::names::ToolSlotMask(k + 1), &holder);
      slot.transform().SetSizeDelta({140, 140});
      slot.AddComponent<engine::Mask>();
      slot.AddComponent<engine::Image>();
      holders[static_cast<size_t>(k)] = &holder;
      slots[static_cast<size_t>(k)] = &slot;
      inactive[static_cast<size_t>(k)] = &mark;
    }

    activeTool = &E().CreateUIObject("ActiveTool", canvas);

    for (int k = 0; k < 3; ++k) tools[static_cast<size_t>(k)] = &MakeTool(k);

    sound = &E().CreateObject("SoundManager");
    auto& sm = sound->AddComponent<game::SoundManager>();
    sm.toolClick = Source("toolClick");
    sm.error = Source("error");
  }

  // A tool as the room creates it: a UI object in its slot, its picture, and a first child whose
  // controller has the cleaning state.
  game::CleaningTool& MakeTool(int k) {
    const ToolKind& kind = kTools[static_cast<size_t>(k)];
    SceneObject& t = E().CreateUIObject(kind.name, slots[static_cast<size_t>(k)]);
    t.transform().SetSizeDelta({100, 100});
    t.transform().SetAnchoredPosition({10, 10});  // the first frame puts it at the slot's centre
    t.AddComponent<engine::Image>();
    SceneObject& art = E().CreateUIObject("Art", &t);
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = kind.name;
    controller->defaultState = "Idle";
    controller->states = {{"Idle", 1.0f, true, {}, {}, ""}, {kind.cleanState, kCleanAnimSeconds, false, {}, {}, "Idle"}};
    controller->transitions = {{"", kind.cleanState, kind.trigger, "", true}};
    art.AddComponent<engine::Animator>().controller = controller;
    auto& ct = t.AddComponent<game::CleaningTool>();
    ct.toolType = kind.type;
    ct.ToolNo = k + 1;
    return ct;
  }

  engine::Ref<engine::AudioSource> Source(const char* name) {
    return &test::AudioSourceWithClip(E(), sound, name, test::kTwentiethOfASecond);
  }

  // Dirt for slot `slot` (1..3) at a world point.
  DirtProbe& AddDirt(const char* name, int slot, Vec3 at, float radius = 0.3f) {
    SceneObject& o = E().CreateObject(name);
    o.layer = E().physics().NameToLayer(game::names::ToolLayer(slot));
    o.transform().SetPosition(at);
    o.AddComponent<engine::CircleCollider2D>().radius = radius;
    return o.AddComponent<DirtProbe>();
  }

  // Canvases are laid out before the first frame's hooks, so that the tools take their resting
  // place in screen units.
  void Boot() {
    E().renderer().LayoutCanvases();
    h.Frames(1);
  }

  Vec2 ScreenOf(Vec3 world) { return E().renderer().WorldToScreen().Apply(world.xy()); }

  // Presses on the tool and moves past the drag threshold: the drag has begun, and the tool is held
  // where the finger went down.
  static constexpr Vec2 kNudge{12, 0};
  void Grab(int k) {
    SceneObject& o = tools[static_cast<size_t>(k)]->gameObject();
    grabbedAt = h.ScreenPointOf(o);
    hold = grabbedAt - ScreenOf(o.transform().Position());
    h.Press(grabbedAt);
    h.Move(grabbedAt + kNudge);
  }
  // Carries a grabbed tool so that its centre lies on `world`, and lets go there.
  void MoveGrabbedTo(Vec3 world) { h.Move(ScreenOf(world) + hold); }
  void ReleaseGrabbed(Vec3 world) { h.Release(ScreenOf(world) + hold); }
  void Drop(int k, Vec3 world) {
    Grab(k);
    MoveGrabbedTo(world);
    ReleaseGrabbed(world);
  }

  int Played(const char* clip) { return E().audio().CountPlayed(clip); }
  game::CleaningTool& Tool(int k) { return *tools[static_cast<size_t>(k)]; }
  SceneObject& ToolObject(int k) { return tools[static_cast<size_t>(k)]->gameObject(); }
  bool SlotGraphicsOn(int k) {
    SceneObject* s = slots[static_cast<size_t>(k)];
    return s->GetComponent<engine::Mask>()->enabled() && s->GetComponent<engine::Image>()->enabled();
  }
  bool UsedUpMarkShown(int k) { return inactive[static_cast<size_t>(k)]->GetComponent<engine::Image>()->enabled(); }

  test::Harness h;
  SceneObject* camera = nullptr;
  SceneObject* canvas = nullptr;
  SceneObject* activeTool = nullptr;
  SceneObject* sound = nullptr;
  std::array<SceneObject*, 3> holders{}, slots{}, inactive{};
  std::array<game::CleaningTool*, 3> tools{};
  Vec2 grabbedAt;
  Vec2 hold;
};

inline void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace tooltest
