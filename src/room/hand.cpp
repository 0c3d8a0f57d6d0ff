// The hand of Tap to place: lifting, following a point, placing by the drop's rules, putting back.
#include "room/hand.h"

#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "frontend/menu_manager.h"
#include "room/cleaning_tool.h"
#include "room/item.h"
#include "room/room_scene.h"

namespace game {

using engine::SceneObject;
using engine::Vec3;

Hand* Hand::Of(engine::Engine& e) { return e.FindComponent<Hand>(); }

bool Hand::HoldsOtherThan(engine::Engine& e, const SceneObject* o) {
  const Hand* hand = Of(e);
  const SceneObject* held = hand ? hand->HeldObject() : nullptr;
  return held && held != o;
}

SceneObject* Hand::HeldObject() const {
  if (Item* it = item_.get(); it && it->bDrag) return &it->gameObject();
  if (CleaningTool* t = tool_.get(); t && t->bDrag) return &t->gameObject();
  return nullptr;
}

void Hand::Forget() {
  item_.reset();
  tool_.reset();
}

bool Hand::Lift(Item& item) {
  if (Holding() || !item.Lift(item.transform().Position())) return false;
  Forget();
  item_ = &item;
  return true;
}

bool Hand::Lift(CleaningTool& tool) {
  if (Holding() || !tool.Lift(tool.transform().Position())) return false;
  Forget();
  tool_ = &tool;
  return true;
}

void Hand::MoveTo(Vec3 world) {
  if (Item* it = item_.get()) {
    // Lifted by its middle: the grip is where the item's middle goes.
    it->HoldAt(world);
  } else if (CleaningTool* t = tool_.get()) {
    t->HoldAt(world);
  }
}

void Hand::Place() {
  if (Item* it = item_.get()) it->Drop();
  else if (CleaningTool* t = tool_.get()) t->Drop();
  Forget();
}

void Hand::PutBack() {
  if (Item* it = item_.get()) it->PutBack();
  else if (CleaningTool* t = tool_.get()) t->PutBack();
  Forget();
}

bool Hand::WouldPlaceAt(Vec3 world) const {
  if (const Item* it = item_.get()) return it->IsGoalSpot(world);
  if (tool_) return CleaningTool::IsDirtSpot(engine(), world);
  return false;
}

void Hand::Tap(engine::Vec2 screen, const SceneObject* tapped) {
  const SceneObject* held = HeldObject();
  if (!held) return;
  engine::Camera* cam = engine().renderer().MainCamera();
  if (tapped == held || !cam) {
    PutBack();
    return;
  }
  const Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, Item::kDragDepth});
  if (!WouldPlaceAt(world)) {
    PutBack();
    return;
  }
  MoveTo(world);
  Place();
}

void Hand::OnPointerClick(const engine::PointerEvent& e) {
  if (Holding()) Tap(e.position, nullptr);
}

// The update watches only while it keeps something, to let go of it at a pause or once dropped.
double Hand::NextActiveTime(double now) const { return item_ || tool_ ? now : kIdle; }

void Hand::Update() {
  if (!Holding()) {
    // Dropped by a drag, sent back when time ran out, or gone with its object.
    if (item_ || tool_) Forget();
    return;
  }
  // A pause or a pop-up takes the room's input away: what is held goes back rather than wait.
  if (RoomScene::bPause || !MenuManager::activeMenu.empty()) PutBack();
}

}  // namespace game
