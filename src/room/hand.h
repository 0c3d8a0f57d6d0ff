// What the player holds without a finger on it: an item or a tool lifted by a tap (Tap to place),
// kept until the next tap places it by the same rules as a drop or puts it back. It sits on the
// room picture, so a tap on the floor (or on a bin, or on a finished item) reaches it too.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace game {

class Item;
class CleaningTool;

class Hand : public engine::Component {
 public:
  std::string_view TypeName() const override { return "Hand"; }

  // The room's hand, or nullptr outside a room.
  static Hand* Of(engine::Engine& e);
  // True while the room's hand holds something other than `o` (which may be null): a drag or a
  // lift of anything else is refused meanwhile, as one finger holds one thing.
  static bool HoldsOtherThan(engine::Engine& e, const engine::SceneObject* o);

  bool Holding() const { return HeldObject() != nullptr; }
  engine::SceneObject* HeldObject() const;
  Item* HeldItem() const { return item_.get(); }
  CleaningTool* HeldTool() const { return tool_.get(); }

  // Lifting passes the same gates as a drag beginning; false (and nothing held) when refused.
  bool Lift(Item& item);
  bool Lift(CleaningTool& tool);
  // The held thing follows a world point (its middle on the point), within the drag's borders.
  void MoveTo(engine::Vec3 world);
  // Lets go where the held thing is now, by the rules of a drop: placed, or refused with the error
  // sound and sent back.
  void Place();
  // Lets go without a drop: the thing glides back to where it came from, without a sound.
  void PutBack();

  // A tap while something is held, at a screen point, on `tapped` (what the tap reached, or null):
  // on the held thing itself it is put back; on one of its goals (a bin for rubbish, dirt for a
  // tool) it goes there and is placed as if dropped; anywhere else it is put back.
  void Tap(engine::Vec2 screen, const engine::SceneObject* tapped);
  // What `Tap` makes of a tap at this world point: true when it would place rather than put back.
  bool WouldPlaceAt(engine::Vec3 world) const;

  void OnPointerClick(const engine::PointerEvent& e) override;
  void Update() override;
  double NextActiveTime(double now) const override;

 private:
  void Forget();
  engine::Ref<Item> item_;
  engine::Ref<CleaningTool> tool_;
};

}  // namespace game
