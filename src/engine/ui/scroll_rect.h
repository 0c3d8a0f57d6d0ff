// Scroll view: sits on a viewport whose child is the content; the pointer drags the content, which
// coasts on when released and slows down, kept so that it always covers the viewport.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {

class SceneObject;

class ScrollRect : public Component {
 public:
  std::string_view TypeName() const override { return "ScrollRect"; }

  enum class Movement { Unrestricted, Clamped };

  Ref<SceneObject> content;  // unset: the viewport's first child
  bool horizontal = true;
  bool vertical = true;
  Movement movementType = Movement::Clamped;
  bool inertia = true;
  // Share of the velocity left after one second of coasting.
  float decelerationRate = 0.135f;
  static constexpr float kStopSpeed = 1;  // slower than this, in units per second, is standing still

  // Reference units per second along each axis.
  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  bool dragging() const { return dragging_; }

  SceneObject* Content() const;
  // The content's anchored position, which is the scroll position.
  Vec2 ScrollPosition() const;
  void SetScrollPosition(Vec2 p);
  // Moves the content by `delta` (the viewport's units), as far as it may go while it covers the
  // viewport, stopping any coasting; false when it could not move at all (at its end already).
  bool ScrollBy(Vec2 delta);

  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;
  void EngineTick(float dt) override;
  // Now while dragged, coasting, or outside the viewport it must cover.
  double NextActiveTime(double now) const override;

 private:
  // A screen point in the viewport's own space; false without a way to map it.
  bool ScreenToLocal(Vec2 screen, Vec2* local) const;
  // How far the content must move to cover the viewport again (0 when it does).
  Vec2 ClampOffset(Vec2 position) const;

  Vec2 velocity_{};
  bool dragging_ = false;
  Vec2 pointerStart_{};
  Vec2 contentStart_{};
  Vec2 previousPosition_{};
  bool havePrevious_ = false;
};

}  // namespace engine
