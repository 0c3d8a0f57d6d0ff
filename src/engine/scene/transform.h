// Placement of a scene object: local position, turn about z and scale relative to its parent, and
// for UI objects a RectTransform (anchors, pivot, anchored position, size) laid over the same data.
#pragma once
#include "engine/core/math.h"

namespace engine {

class SceneObject;

struct RectData {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};
};

class Transform {
 public:
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& gameObject() const;
  Transform* parent() const;

  // Local placement.
  Vec3 LocalPosition() const;
  void SetLocalPosition(Vec3 p);
  float LocalRotation() const { return localRotation_; }  // degrees about z
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  // World placement.
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  float Rotation() const;  // degrees about z, in (-180, 180]
  void SetRotation(float worldDegrees);
  Vec3 LossyScale() const;
  // Turns the object about its own z axis.
  void Rotate(float degrees) { localRotation_ += degrees; }

  Affine2 LocalMatrix() const;
  Affine2 WorldMatrix() const;
  float WorldZ() const;

  // UI rectangle. Objects without one have a zero-size rectangle at their position.
  bool IsRect() const { return rect_ != nullptr; }
  void MakeRect();
  RectData& rect() { MakeRect(); return *rect_; }
  const RectData* rectData() const { return rect_; }
  Vec2 AnchoredPosition() const { return rect_ ? rect_->anchoredPosition : LocalPosition().xy(); }
  void SetAnchoredPosition(Vec2 p) { rect().anchoredPosition = p; }
  Vec2 SizeDelta() const { return rect_ ? rect_->sizeDelta : Vec2{}; }
  void SetSizeDelta(Vec2 s) { rect().sizeDelta = s; }
  void SetAnchors(Vec2 min, Vec2 max) { rect().anchorMin = min; rect().anchorMax = max; }
  void SetPivot(Vec2 p) { rect().pivot = p; }
  // Stretches the rectangle over its parent's with the given insets.
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Size of the rectangle in its own local units.
  Vec2 RectSize() const;
  // The rectangle in local coordinates (relative to the pivot).
  Rect LocalRect() const;
  // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
  void WorldCorners(Vec3 out[4]) const;

 private:
  // Made only as part of its object, at the same place in every object: the object is found from
  // it, without a pointer back.
  friend class SceneObject;
  Transform() = default;
  Vec2 AnchorReference() const;  // where anchored position 0 lies, in the parent's local space

  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  // Held apart, from the block pool: most objects have none, and every object is smaller for it.
  RectData* rect_ = nullptr;
};

}  // namespace engine
