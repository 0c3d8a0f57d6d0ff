// Collision layers, collider shapes and overlap queries.
#include "engine/physics/physics2d.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/engine.h"

namespace engine {

// Colliders enter the physics list in Awake and leave it in OnDestroy; the list holds plain
// pointers, so a collider must be removed before it is freed. A query walks the list, drops
// colliders that are disabled, inactive or outside the layer mask, and asks the remaining shapes
// for the exact test. Shapes read their world matrix on each call, so a moved object needs no
// update here.
void Collider2D::Awake() { engine().physics().Add(this); }
void Collider2D::OnDestroy() { engine().physics().Remove(this); }

namespace {
// A box collider in world space is its object's world map applied to the box; the query point is
// brought into the box's space, where the box is axis-aligned.
bool BoxOverlapsCircle(const Affine2& m, Vec2 offset, Vec2 size, Vec2 center, float radius, float minAcross = 0) {
  // The images of the box's unit axes; their lengths are the world scale along each.
  Vec2 ax{m.a, m.b}, ay{m.c, m.d};
  float lx = ax.Length(), ly = ay.Length();
  // A box scaled to nothing on one axis overlaps nothing; this also keeps the divisions below from
  // dividing by zero.
  if (lx == 0 || ly == 0) return false;
  Vec2 worldCenter = m.Apply(offset);
  Vec2 d = center - worldCenter;
  // Coordinates along the box's own axes, in world lengths.
  float u = (d.x * ax.x + d.y * ax.y) / lx;
  float v = (d.x * ay.x + d.y * ay.y) / ly;
  // Half extents in world lengths: size 2 at scale 3 gives 3, or 5 when minAcross is 10. The abs
  // keeps a negative size from giving clamp reversed bounds.
  float hx = std::max(std::abs(size.x) * lx, minAcross) * 0.5f, hy = std::max(std::abs(size.y) * ly, minAcross) * 0.5f;
  // The box point nearest the centre: with u = 5 and hx = 3, cx is 3 and dx is 2, so a circle of
  // radius 2 just touches.
  float cx = std::clamp(u, -hx, hx), cy = std::clamp(v, -hy, hy);
  float dx = u - cx, dy = v - cy;
  return dx * dx + dy * dy <= radius * radius;
}
}  // namespace

bool BoxCollider2D::OverlapsCircle(Vec2 center, float r) const {
  return BoxOverlapsCircle(transform().WorldMatrix(), offset, size, center, r);
}
bool BoxCollider2D::ContainsPoint(Vec2 p) const {
  return BoxOverlapsCircle(transform().WorldMatrix(), offset, size, p, 0);
}
bool BoxCollider2D::PressAreaContains(Vec2 p, float minAcross) const {
  return BoxOverlapsCircle(transform().WorldMatrix(), offset, size, p, 0, minAcross);
}
Vec2 BoxCollider2D::WorldCenter() const { return transform().WorldMatrix().Apply(offset); }

bool CircleCollider2D::OverlapsCircle(Vec2 center, float r) const {
  Affine2 m = transform().WorldMatrix();
  Vec2 s = m.LossyScale();
  // Uneven scale keeps the shape a circle, sized by the larger factor: radius 0.5 at scale (2, -4)
  // becomes 2.
  float wr = radius * std::max(std::abs(s.x), std::abs(s.y));
  Vec2 d = center - m.Apply(offset);
  float reach = wr + r;
  return d.x * d.x + d.y * d.y <= reach * reach;
}
bool CircleCollider2D::ContainsPoint(Vec2 p) const { return OverlapsCircle(p, 0); }
bool CircleCollider2D::PressAreaContains(Vec2 p, float minAcross) const {
  Affine2 m = transform().WorldMatrix();
  Vec2 s = m.LossyScale();
  float wr = std::max(radius * std::max(std::abs(s.x), std::abs(s.y)), minAcross * 0.5f);
  Vec2 d = p - m.Apply(offset);
  return d.x * d.x + d.y * d.y <= wr * wr;
}
Vec2 CircleCollider2D::WorldCenter() const { return transform().WorldMatrix().Apply(offset); }

Physics2D::Physics2D() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

int Physics2D::NameToLayer(std::string_view name) const {
  // Unnamed slots are skipped, so an empty name gives -1 rather than the first free layer.
  for (int i = 0; i < kMaxLayers; ++i)
    if (!names_[i].empty() && names_[i] == name) return i;
  return -1;
}

std::string Physics2D::LayerToName(int layer) const {
  return layer >= 0 && layer < kMaxLayers ? names_[layer] : std::string();
}

int Physics2D::DefineLayer(std::string_view name) {
  if (int l = NameToLayer(name); l >= 0) return l;
  // The search starts at 8, so the unnamed slots 3, 6 and 7 are never handed out.
  for (int i = 8; i < kMaxLayers; ++i)
    if (names_[i].empty()) {
      names_[i] = std::string(name);
      return i;
    }
  return -1;
}

uint32_t Physics2D::GetMask(std::string_view name) const {
  int l = NameToLayer(name);
  // An unknown name gives an empty mask, which matches no collider, and avoids shifting by -1.
  return l < 0 ? 0u : (1u << l);
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, uint32_t mask) const {
  std::vector<Collider2D*> out;
  for (Collider2D* c : colliders_) {
    const SceneObject& o = c->gameObject();
    // The range check must come before the shift below, which is undefined for a layer outside 0
    // to 31.
    if (!c->enabled() || !o.ActiveInHierarchy() || o.layer < 0 || o.layer >= kMaxLayers) continue;
    if (!(mask & (1u << o.layer))) continue;
    if (c->OverlapsCircle(center, radius)) out.push_back(c);
  }
  return out;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 p, uint32_t mask) const {
  std::vector<Collider2D*> out;
  for (Collider2D* c : colliders_) {
    const SceneObject& o = c->gameObject();
    if (!c->enabled() || !o.ActiveInHierarchy() || o.layer < 0 || o.layer >= kMaxLayers) continue;
    if (!(mask & (1u << o.layer))) continue;
    if (c->ContainsPoint(p)) out.push_back(c);
  }
  return out;
}

// The remaining colliders keep their order, which query results follow; a pointer not in the list
// changes nothing.
void Physics2D::Remove(Collider2D* c) { colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end()); }

}  // namespace engine
