// A cleaning tool in the tool bar: dragged over dirt, it cleans what it is meant for, plays its
// cleaning animation there and flies back to its slot; used up when its dirt is gone.
#pragma once
#include <array>

#include "content/item_data.h"
#include "engine/anim/animator.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace game {

class CleaningTool : public engine::Component {
 public:
  std::string_view TypeName() const override { return "CleaningTool"; }
  static const engine::CallTable<CleaningTool> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }

  // Shared flags, with their values at program start: `statics = {}` puts them all back.
  struct Statics {
    int32_t activeToolNo = 0;
    bool bCleaning = false;
  };
  static Statics statics;
  static inline int32_t& activeToolNo = statics.activeToolNo;
  static inline bool& bCleaning = statics.bCleaning;

  ToolType toolType = ToolType::mop;
  engine::Vec3 StartPosition;
  bool bIskoriscen = false;
  bool bDrag = false;
  engine::Ref<engine::SceneObject> StartParent;
  engine::Ref<engine::SceneObject> ActiveToolParent;
  engine::Transform* recTransform = nullptr;
  float x = 0, y = 0;
  engine::Vec3 diffPos;
  int ToolNo = 0;
  bool bMovingBack = false;

  static std::array<ToolType, 3> ReturnRoomTools(int room);

  void Start() override;
  void Update() override;
  double NextActiveTime(double now) const override;
  void OnPointerClick(const engine::PointerEvent& e) override;
  void OnBeginDrag(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnEndDrag(const engine::PointerEvent& e) override;

  // Holding, the same steps whether a finger drags the tool or a tap lifted it (see Hand).
  // Lift: the gates of a drag beginning; true when the tool is now held by `grip` (a world point).
  bool Lift(engine::Vec3 grip);
  // Whether a drag or a lift would pick the tool up now (the gates Lift passes).
  bool MayLift() const;
  void HoldAt(engine::Vec3 grip);
  // Lets go where it is now, by the drop's rules: cleans the dirt under it, or is refused.
  void Drop();
  // Lets go without a drop: back to its slot, with no sound.
  void PutBack();
  // Whether dirt of any tool lies under a tool at `where` (a drop there is judged at dirt).
  static bool IsDirtSpot(engine::Engine& e, engine::Vec3 where);

  void StartMoveBack();
  engine::Routine MoveBack();
  engine::Routine CleanAndMoveBack(engine::Vec3 target);
  // Both returns end the same way: back under the slot (its mask off on the way), ten glide steps
  // home, the mask on again, and the tool free for the next drag.
  engine::Routine ReturnToSlot();

  // Pointer depth in front of the camera during a drag, and the reach of a drop.
  static constexpr float kDragDepth = 100;
  static constexpr float kCleanRadius = 0.5f;

 private:
  // False when there is no main camera to convert through.
  bool PointerToWorld(engine::Vec2 screen, engine::Vec3& world) const;
  // The slot's mask and the image it clips with.
  void SetSlotGraphics(bool on);
  void ShowUsedUpMark();
  engine::Animator* CleaningAnimator() const;
};

}  // namespace game
