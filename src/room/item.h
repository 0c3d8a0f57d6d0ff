// One interactive thing in a room: tapped to turn, swap or erase, dragged to its goal or the trash,
// or cleaned by a tool; it reports its finished task to the room controller by message.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/item_data.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace engine {
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Item : public engine::Component {
 public:
  std::string_view TypeName() const override { return "Item"; }
  static const engine::CallTable<Item> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }

  // Shared flags, with their values at program start: `statics = {}` puts them all back.
  struct Statics {
    bool bCleaning = false;
    float TopBorder = 0;
    float LeftBorder = 0;
  };
  static Statics statics;
  static inline bool& bCleaning = statics.bCleaning;
  static inline float& TopBorder = statics.TopBorder;
  static inline float& LeftBorder = statics.LeftBorder;

  static constexpr float kDefaultSnapItemOffset = 1.13f;
  static constexpr float kTrashRadius = 0.5f;
  static constexpr float kDragDepth = 100;

  bool bTaskCompleted = false;
  ItemActionType itemActionType = ItemActionType::rotate;
  float startRotation = 0;
  float endRotation = 0;
  float endScaleFactor = 1.0f;
  bool bDrag = false;
  engine::Vec3 StartPosition;
  engine::Ref<engine::SceneObject> EndPosition;
  float SnapItemOffset = kDefaultSnapItemOffset;
  float x = 0, y = 0;
  engine::Vec3 diffPos;
  int sortingOrder = 0;
  std::string itemHolder;
  bool destroyWithItemHolder = false;
  std::string DepnedentItemsList;
  std::string ContainingItemsList;
  std::vector<engine::Ref<engine::SceneObject>> alternativeEndPositions;
  std::string alternativePrefabsName;
  std::string selectedAltPrefabName;
  bool bMovingBack = false;
  bool bRotated = false;

  // The actions whose record names a goal anchor (END_POS_ANCHOR).
  static bool HasGoal(ItemActionType a) {
    return a == ItemActionType::move || a == ItemActionType::moveAndChangeSprite || a == ItemActionType::changeSprite;
  }
  // A dirt's start anchor steps this much nearer the camera, so that it lies over what it dirties.
  static constexpr float kCleanAnchorZStep = 0.1f;
  // Fills a new copy of the item's template from its record, as the room places it: under
  // `anchor` (at its centre, at the record's scale and start turn), named `name`, with the record's
  // rules, its goal (`goal`, for the actions that have one) and the alternative goals
  // `anchorNamed` finds; a dirt's anchor steps nearer the camera. The collision layer of a dirt is
  // the room's to give, by its tool slots.
  void SetUp(const std::string& name, const ItemData& data, engine::SceneObject& anchor, engine::SceneObject* goal,
             const std::function<engine::SceneObject*(const std::string&)>& anchorNamed);

  void Start() override;
  void Update() override;
  double NextActiveTime(double now) const override;
  void OnPointerClick(const engine::PointerEvent& e) override;
  void OnBeginDrag(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnEndDrag(const engine::PointerEvent& e) override;

  void Rotate();
  void ChangeSprite();
  void EraseSprite();
  void FadeOut_CleaningTool();
  void SetGlow();
  void ReleaseGlow();

  engine::Routine RotateSprite(float waitTime, float rotateTime);
  engine::Routine FadeOutSprite(float waitTime, float fadeTime);
  engine::Routine SnapToPosition();
  engine::Routine MoveBack();
  engine::Routine CiscenjeJeUToku();

  // The item's rules, for whoever needs to know them ahead (the autoplayer) instead of deciding
  // them again.
  // A holder may close once everything it lists has settled into it (changeSprite) or hangs under
  // it (eraseSprite); a tap sooner is refused.
  bool HolderMayClose() const;
  // A goal takes a drop only while nothing sits on it.
  static bool GoalFree(const engine::SceneObject* anchor);
  // The goal a drop near it would settle on: the item's own while free, else the first free
  // alternative; nullptr when none is free.
  engine::SceneObject* FreeGoal() const;
  // False while the holder the item goes into is named but not in the scene: a drop is refused.
  bool HolderPresent() const;
  // Whether a tap now would be taken (during the tutorial only its tap step's item takes one),
  // and whether a drag now would carry the item (during the tutorial only its move step's item).
  bool TakesTap() const;
  bool TakesDrag() const;
  // Whether a tap now would do something to the item itself (turn, swap or erase it), rather than
  // be taken and mean nothing.
  bool TapActs() const;
  // Whether the item is what the tutorial's tap step, or its move step, waits for.
  bool IsTutorialTapTarget() const;
  bool IsTutorialDragTarget() const;
  // Its task is done, or it is fading out to report it (cleaned, erased or in the trash): it
  // takes no more input and is on its way out.
  bool IsFinished() const { return bTaskCompleted || fadingOut; }

  // Holding, the same steps whether a finger drags the item or a tap lifted it (see Hand).
  // Lift: the gates of a drag beginning; true when the item is now held, `grip` being the world
  // point that holds it (the item keeps its offset from it).
  bool Lift(engine::Vec3 grip);
  // The held item follows its grip, within the drag's left and top borders.
  void HoldAt(engine::Vec3 grip);
  // Lets go where it is now, by the drop's rules (a goal, the bin, or refused and sent back).
  void Drop();
  // Lets go without a drop: it glides back to its start, with no sound.
  void PutBack();
  // Whether a drop with the item at `where` would be judged at one of its places: near one of its
  // goals (free or taken) or, for rubbish, over a bin.
  bool IsGoalSpot(engine::Vec3 where) const;
  // A point kept inside the drag's left and top borders, at z 0.
  static engine::Vec3 WithinBorders(engine::Vec3 p);

 private:
  engine::SpriteRenderer* Sprite() const;
  engine::Collider2D* Collider() const;
  bool InputRefused(bool forTap) const;
  bool MayLift() const;
  void Hold(std::optional<engine::Vec3> grip);
  bool IsDraggable() const;
  bool DependentsContained() const;
  bool DependentsAreChildren() const;
  std::optional<engine::Vec3> PointerWorld() const;
  void DropInTrash();
  void DropOnGoal();
  void RefuseDrop();
  void EnterHolder(engine::SceneObject* settled);
  void RestoreSorting();

  // Set once a fade has begun: a trashed item keeps its collider and stays unfinished while it
  // fades, so without this it could be dragged to the trash again and report its task twice.
  bool fadingOut = false;
};

}  // namespace game
