// Local and world placement of scene objects.
#include "engine/scene/transform.h"

#include <new>

#include "engine/scene/block_pool.h"
#include "engine/scene/scene_object.h"

namespace engine {

// Works out world placement on demand by walking up the parents, so the setters write local values
// only and leave the children untouched. A transform may also carry rectangle data, taken from the
// block pool and given back here; its x and y then come from anchors in the parent's rectangle.
Transform::~Transform() {
  if (rect_) {
    rect_->~RectData();
    block_pool::Free(rect_, sizeof(RectData));
  }
}

void Transform::MakeRect() {
  if (!rect_) rect_ = new (block_pool::Allocate(sizeof(RectData))) RectData();
}

// Steps back from the member to the object around it, so this holds only for a Transform that is a
// SceneObject's transform_, not for a separate copy.
SceneObject& Transform::gameObject() const {
  auto* at = reinterpret_cast<char*>(const_cast<Transform*>(this));
  return *reinterpret_cast<SceneObject*>(at - SceneObject::TransformOffset());
}

Transform* Transform::parent() const {
  SceneObject* p = gameObject().parent();
  return p ? &p->transform() : nullptr;
}

// The anchors' span takes a share of the parent's size and sizeDelta adds to it: under a parent
// 800 wide, anchors 0 to 1 with sizeDelta -20 give 780. A parent without a rectangle counts as
// size zero.
Vec2 Transform::RectSize() const {
  if (!rect_) return {};
  Vec2 parentSize{};
  if (Transform* p = parent()) parentSize = p->RectSize();
  return {rect_->sizeDelta.x + (rect_->anchorMax.x - rect_->anchorMin.x) * parentSize.x,
          rect_->sizeDelta.y + (rect_->anchorMax.y - rect_->anchorMin.y) * parentSize.y};
}

Rect Transform::LocalRect() const {
  Vec2 s = RectSize();
  Vec2 piv = rect_ ? rect_->pivot : Vec2{0.5f, 0.5f};
  return {-piv.x * s.x, -piv.y * s.y, s.x, s.y};
}

// Gives the point, in the parent's local space, that anchoredPosition is measured from. It reads
// rect_ unchecked, so callers test it first.
Vec2 Transform::AnchorReference() const {
  Transform* p = parent();
  if (!p || !p->IsRect()) return {};
  Rect pr = p->LocalRect();
  const RectData& r = *rect_;
  float ax = r.anchorMin.x + (r.anchorMax.x - r.anchorMin.x) * r.pivot.x;
  float ay = r.anchorMin.y + (r.anchorMax.y - r.anchorMin.y) * r.pivot.y;
  return {pr.x + pr.w * ax, pr.y + pr.h * ay};
}

Vec3 Transform::LocalPosition() const {
  if (!rect_) return localPosition_;
  Vec2 ref = AnchorReference();
  return {ref.x + rect_->anchoredPosition.x, ref.y + rect_->anchoredPosition.y, localPosition_.z};
}

void Transform::SetLocalPosition(Vec3 p) {
  if (rect_) {
    Vec2 ref = AnchorReference();
    rect_->anchoredPosition = {p.x - ref.x, p.y - ref.y};
  }
  // With a rectangle, LocalPosition reads only z from here; x and y follow the anchors.
  localPosition_ = p;
}

void Transform::Stretch(float left, float bottom, float right, float top) {
  RectData& r = rect();
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  // With left 10, right 30 and pivot 0.5, a parent 100 wide gives width 60 and anchoredPosition.x
  // 10 - 40 * 0.5 = -10.
  r.sizeDelta = {-(left + right), -(bottom + top)};
  // The pivot sits inside the inset rectangle, so the rectangle shifts by the pivot's share of the insets.
  r.anchoredPosition = {left - (left + right) * r.pivot.x, bottom - (bottom + top) * r.pivot.y};
}

Affine2 Transform::LocalMatrix() const {
  Vec3 p = LocalPosition();
  return Affine2::Trs(p.xy(), localRotation_, localScale_.xy());
}

Affine2 Transform::WorldMatrix() const {
  Affine2 m = LocalMatrix();
  // The parent's matrix goes on the left, so a point passes through the nearest transform first.
  for (Transform* p = parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
  return m;
}

float Transform::WorldZ() const {
  float z = LocalPosition().z;
  for (Transform* p = parent(); p; p = p->parent()) z = p->LocalPosition().z + z * p->localScale_.z;
  return z;
}

Vec3 Transform::Position() const {
  Affine2 m = WorldMatrix();
  return {m.tx, m.ty, WorldZ()};
}

void Transform::SetPosition(Vec3 world) {
  Transform* p = parent();
  if (!p) {
    SetLocalPosition(world);
    return;
  }
  Vec2 local = p->WorldMatrix().Inverse().Apply(world.xy());
  float pz = p->WorldZ();
  float sz = 1;
  for (Transform* q = p; q; q = q->parent()) sz *= q->localScale_.z;
  // Undoes WorldZ: world z 11 under a parent at z 5 with scale 3 gives local z 2. A zero scale in
  // the chain gives 0 rather than a division by zero.
  SetLocalPosition({local.x, local.y, sz != 0 ? (world.z - pz) / sz : 0});
}

float Transform::Rotation() const {
  float r = localRotation_;
  for (Transform* p = parent(); p; p = p->parent()) r += p->localRotation_;
  return NormalizeDegrees(r);
}

void Transform::SetRotation(float worldDegrees) {
  float parentRot = 0;
  for (Transform* p = parent(); p; p = p->parent()) parentRot += p->localRotation_;
  localRotation_ = NormalizeDegrees(worldDegrees - parentRot);
}

Vec3 Transform::LossyScale() const {
  Vec2 s = WorldMatrix().LossyScale();
  float z = localScale_.z;
  for (Transform* p = parent(); p; p = p->parent()) z *= p->localScale_.z;
  return {s.x, s.y, z};
}

void Transform::WorldCorners(Vec3 out[4]) const {
  Rect r = LocalRect();
  Affine2 m = WorldMatrix();
  float z = WorldZ();
  // Corner order: lowest x and y, then up in y, across in x, and back down.
  Vec2 c[4] = {{r.x, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}};
  for (int i = 0; i < 4; ++i) {
    Vec2 w = m.Apply(c[i]);
    out[i] = {w.x, w.y, z};
  }
}

}  // namespace engine
