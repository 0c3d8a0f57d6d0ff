// The highlight follows the item the player is working with and hides when there is none.
#include "room/glow.h"

#include "engine/scene/scene_object.h"

namespace game {

void Glow::Start() { imgGlow = gameObject().GetComponent<engine::Image>(); }

// After the updates, so that a dragged item is followed in the frame it moves.
void Glow::LateUpdate() {
  engine::SceneObject* item = ActiveItem.get();
  // An item marked for destruction is no longer drawn this frame; neither is its highlight.
  if (item && item->destroyPending()) item = nullptr;
  if (!item) {
    if (imgGlow) imgGlow->SetEnabled(false);
    return;
  }
  if (imgGlow) imgGlow->SetEnabled(true);
  transform().SetPosition(item->transform().Position());
}

double Glow::NextActiveTime(double now) const {
  engine::SceneObject* item = ActiveItem.get();
  if (item && item->destroyPending()) item = nullptr;
  if (imgGlow && imgGlow->enabled() != (item != nullptr)) return now;
  if (item && !(transform().Position() == item->transform().Position())) return now;
  return kIdle;
}

}  // namespace game
