// With ShowGoals on, soft outlines over where a held thing may go: an item's free goal (and its
// free alternatives), the bin for rubbish, the dirt a tool cleans. A dashed shape that pulses in
// size and strength, so it reads without telling colours apart; gone once the thing is let go.
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"

namespace game {

class Item;
class CleaningTool;

class GoalOutlines : public engine::Component {
 public:
  std::string_view TypeName() const override { return "GoalOutlines"; }
  static constexpr const char* kObjectName = "GoalOutlines";
  static constexpr const char* kSpritePath = "UI/GoalOutline";
  static constexpr float kPulseSeconds = 1.2f;

  engine::Ref<Item> item;
  engine::Ref<CleaningTool> tool;

  // Each does nothing unless ShowGoals is on; a new set replaces the one shown before.
  static void ShowFor(Item& held);
  static void ShowFor(CleaningTool& held);
  // How many outlines are up now (0 when none are).
  static int CountShown(engine::Engine& e);

  void Update() override;
  // The outlines pulse: every frame while they show.
  double NextActiveTime(double now) const override { return now; }

 private:
  static GoalOutlines& Begin(engine::Engine& e);
  void Add(engine::Vec3 at, engine::Vec2 size);
  bool StillHeld() const;

  std::vector<engine::Ref<engine::SpriteRenderer>> outlines_;
  std::vector<engine::Vec2> sizes_;
  float age_ = 0;
};

}  // namespace game
