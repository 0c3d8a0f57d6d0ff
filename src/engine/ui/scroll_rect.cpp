// Scroll view: dragging, coasting and keeping the content over the viewport.
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {
// How far [cmin, cmax] must move to cover [vmin, vmax], or to lie inside it when it is the shorter.
float AxisOffset(float cmin, float cmax, float vmin, float vmax) {
  // Equal lengths count as covering. Content [10, 210] over viewport [0, 100] leaves a gap at the
  // low end and gets -10; shorter content [-20, 30] sticks out there and gets 20. At most one of
  // the two tests in a branch can hold, so their order does not matter.
  bool covers = cmax - cmin >= vmax - vmin;
  if (covers) {
    if (cmin > vmin) return vmin - cmin;
    if (cmax < vmax) return vmax - cmax;
  } else {
    if (cmin < vmin) return vmin - cmin;
    if (cmax > vmax) return vmax - cmax;
  }
  return 0;
}
}  // namespace

SceneObject* ScrollRect::Content() const {
  if (SceneObject* c = content.get()) return c;
  return gameObject().ChildCount() > 0 ? gameObject().Child(0) : nullptr;
}

Vec2 ScrollRect::ScrollPosition() const {
  SceneObject* c = Content();
  return c ? c->transform().AnchoredPosition() : Vec2{};
}

void ScrollRect::SetScrollPosition(Vec2 p) {
  if (SceneObject* c = Content()) c->transform().SetAnchoredPosition(p);
}

bool ScrollRect::ScrollBy(Vec2 delta) {
  if (!Content() || dragging_) return false;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  const Vec2 from = ScrollPosition();
  Vec2 to = from + delta;
  // The target is clamped before anything moves: asked for 50 with 20 left to go, the content
  // moves 20. Under half a unit on both axes counts as being at the end, and then a coast in
  // progress goes on untouched.
  to = to + ClampOffset(to);
  if (std::fabs(to.x - from.x) < 0.5f && std::fabs(to.y - from.y) < 0.5f) return false;
  velocity_ = {};
  SetScrollPosition(to);
  return true;
}

bool ScrollRect::ScreenToLocal(Vec2 screen, Vec2* local) const {
  if (Camera* cam = engine().renderer().MainCamera()) {
    // The viewport's matrix is used, not the content's, as the content moves under the pointer and
    // would shift the result.
    Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    *local = transform().WorldMatrix().Inverse().Apply(world.xy());
    return true;
  }
  // Without a camera the canvas is the screen at its reference height; only differences are used.
  if (engine().screen.height <= 0) return false;
  *local = screen * (Canvas::kReferenceHeight / static_cast<float>(engine().screen.height));
  return true;
}

Vec2 ScrollRect::ClampOffset(Vec2 position) const {
  SceneObject* c = Content();
  if (!c || movementType != Movement::Clamped || !transform().IsRect()) return {};
  const Transform& ct = c->transform();
  // The content's rectangle in the viewport's space with `position` as its anchored position.
  Vec2 origin = ct.LocalPosition().xy() - ct.AnchoredPosition() + position;
  Rect cr = ct.LocalRect();
  Vec3 s = ct.LocalScale();
  Rect vr = transform().LocalRect();
  Vec2 off{};
  if (horizontal) {
    // A negative scale swaps the two ends, hence the min and max below. With origin 10, scale 2
    // and a rectangle from -50 to 50, the content spans -90 to 110.
    float a = origin.x + cr.x * s.x, b = origin.x + (cr.x + cr.w) * s.x;
    off.x = AxisOffset(std::min(a, b), std::max(a, b), vr.x, vr.x + vr.w);
  }
  if (vertical) {
    float a = origin.y + cr.y * s.y, b = origin.y + (cr.y + cr.h) * s.y;
    off.y = AxisOffset(std::min(a, b), std::max(a, b), vr.y, vr.y + vr.h);
  }
  return off;
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
  if (!Content() || !ScreenToLocal(e.pressPosition, &pointerStart_)) return;
  dragging_ = true;
  velocity_ = {};
  contentStart_ = ScrollPosition();
}

void ScrollRect::OnDrag(const PointerEvent& e) {
  Vec2 local;
  if (!dragging_ || !Content() || !ScreenToLocal(e.position, &local)) return;
  Vec2 pos = ScrollPosition();
  // Measured from the start of the drag, not added up per event, so movement past an edge is not
  // lost: with the limit at 50, a pointer 80 along shows 50, and the content follows again only
  // once the pointer is back under 50.
  Vec2 moved = contentStart_ + (local - pointerStart_);
  if (horizontal) pos.x = moved.x;
  if (vertical) pos.y = moved.y;
  SetScrollPosition(pos + ClampOffset(pos));
}

// The velocity last measured while dragging stays, and the next tick coasts on it.
void ScrollRect::OnEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollRect::EngineTick(float dt) {
  SceneObject* c = Content();
  if (!c || !c->transform().IsRect()) return;
  if (!horizontal) velocity_.x = 0;
  if (!vertical) velocity_.y = 0;
  if (!dragging_ && dt > 0) {
    Vec2 pos = ScrollPosition();
    if (inertia) {
      // The power makes the slowing independent of the frame rate: at 0.135, half a second keeps
      // about 0.367, and two such ticks keep 0.135.
      float keep = std::pow(decelerationRate, dt);
      pos = pos + velocity_ * dt;
      velocity_ = velocity_ * keep;
      if (std::fabs(velocity_.x) < kStopSpeed) velocity_.x = 0;
      if (std::fabs(velocity_.y) < kStopSpeed) velocity_.y = 0;
    } else {
      velocity_ = {};
    }
    // Done without inertia and at rest too, so content left off the viewport by a change of size
    // is brought back.
    Vec2 off = ClampOffset(pos);
    // Running into an edge ends the coast along that axis.
    if (off.x != 0) velocity_.x = 0;
    if (off.y != 0) velocity_.y = 0;
    SetScrollPosition(pos + off);
  }
  Vec2 now = ScrollPosition();
  if (dragging_ && dt > 0 && havePrevious_) {
    Vec2 measured = (now - previousPosition_) / dt;
    // Smooths the measured speed: a tick of 0.02 s goes a fifth of the way to it, one of 0.1 s or
    // more takes it whole. A pointer held still therefore wears the velocity down before release.
    float t = Clamp01(dt * 10);
    velocity_ = velocity_ + (measured - velocity_) * t;
    if (!horizontal) velocity_.x = 0;
    if (!vertical) velocity_.y = 0;
  }
  previousPosition_ = now;
  havePrevious_ = true;
}

double ScrollRect::NextActiveTime(double now) const {
  SceneObject* c = Content();
  if (!c || !c->transform().IsRect()) return kIdle;
  // Until the first tick has recorded a position there is nothing to measure a drag against, so
  // that tick is asked for even at rest.
  if (dragging_ || !havePrevious_ || velocity_.x != 0 || velocity_.y != 0) return now;
  Vec2 off = ClampOffset(ScrollPosition());
  return off.x != 0 || off.y != 0 ? now : kIdle;
}

}  // namespace engine
