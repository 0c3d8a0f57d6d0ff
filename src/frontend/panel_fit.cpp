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

double CanvasShape::NextActiveTime(double now) const {
  const engine::Vec2 size = CanvasSizeOf(gameObject());
  return size.x <= 0 || size.y <= 0 || size == applied_ ? kIdle : now;
}

double PanelFit::NextActiveTime(double now) const {
  const engine::Vec2 available = CanvasSizeOf(gameObject());
  if (available.x <= 0 || available.y <= 0) return kIdle;
  return FittedSize(available) == applied_ ? kIdle : now;
}

void PanelFit::Fit() {
  const engine::Vec2 available = CanvasSizeOf(gameObject());
  if (available.x <= 0 || available.y <= 0) return;
  engine::Vec2 size = FittedSize(available);
  float zoom = 1;
  const bool fits = designSize.x <= available.x - 2 * margin && designSize.y <= available.y - 2 * margin;
  if (!fits && size.x < leastShortWidth) {
    size = designSize;
    zoom = std::min((available.x - 2 * margin) / designSize.x, (available.y - 2 * margin) / designSize.y);
  }
  if (size == applied_ && zoom == zoom_) return;
  applied_ = size;
  transform().SetSizeDelta(size);
  if (zoom != zoom_) Zoom(zoom, available);
  if (arrange) arrange(size);
}

void PanelFit::Zoom(float zoom, engine::Vec2 available) {
  zoom_ = zoom;
  engine::SceneObject* popUp = gameObject().parent();
  if (!popUp) return;
  popUp->transform().SetLocalScale({zoom, zoom, 1});
  // What is stretched over the whole pop-up grows back to the whole screen.
  for (engine::SceneObject* o : popUp->children()) {
    engine::Transform& t = o->transform();
    const engine::RectData* r = t.rectData();
    if (o == &gameObject() || !r || r->anchorMin != engine::Vec2{0, 0} || r->anchorMax != engine::Vec2{1, 1}) continue;
    t.SetSizeDelta(available * (1 / zoom) - available);
  }
}

}  // namespace game
