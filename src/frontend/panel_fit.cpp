// Pop-up panels fitted to the screen's shape.
#include "frontend/panel_fit.h"

#include <algorithm>

#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"

namespace game {

engine::Vec2 PanelFit::FittedSize(engine::Vec2 available) const {
  const engine::Vec2 room{std::max(1.0f, available.x - 2 * margin), std::max(1.0f, available.y - 2 * margin)};
  const float h = std::min(designSize.y, room.y);
  if (h >= designSize.y) return {std::min(designSize.x, room.x), h};
  const float wanted = shortWidth > 0 ? shortWidth : designSize.x * designSize.y / h;
  return {std::min(std::max(designSize.x, wanted), room.x), h};
}

namespace {
// The size of the canvas `o` is on, as it is laid out now.
engine::Vec2 CanvasSizeOf(const engine::SceneObject& o) {
  const engine::SceneObject* root = &o;
  while (root->parent()) root = root->parent();
  return root->transform().SizeDelta();
}
}  // namespace

void CanvasShape::Check() {
  const engine::Vec2 size = CanvasSizeOf(gameObject());
  if (size.x <= 0 || size.y <= 0 || size == applied_) return;
  applied_ = size;
  if (arrange) arrange(size);
}

void PanelFit::Fit() {
  const engine::Vec2 available = CanvasSizeOf(gameObject());
  if (available.x <= 0 || available.y <= 0) return;
  const engine::Vec2 size = FittedSize(available);
  if (size == applied_) return;
  applied_ = size;
  transform().SetSizeDelta(size);
  if (arrange) arrange(size);
}

}  // namespace game
