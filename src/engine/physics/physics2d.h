// 2D colliders (boxes and circles) on named collision layers, and the queries the game asks:
// every collider of some layers overlapping a circle, and what lies under a point.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class Collider2D : public Component {
 public:
  uint32_t KindBits() const override { return kind::kCollider; }
  Vec2 offset;
  void Awake() override;
  void OnDestroy() override;
  // The collider's shape in world space.
  virtual bool OverlapsCircle(Vec2 center, float radius) const = 0;
  virtual bool ContainsPoint(Vec2 p) const = 0;
  // Whether `p` is on the shape grown, where it is thinner, to `minAcross` world units across (a
  // finger's press area); the shape itself where it is wider.
  virtual bool PressAreaContains(Vec2 p, float minAcross) const = 0;
  virtual Vec2 WorldCenter() const = 0;
};

class BoxCollider2D : public Collider2D {
 public:
  std::string_view TypeName() const override { return "BoxCollider2D"; }
  Vec2 size{1, 1};
  bool OverlapsCircle(Vec2 center, float radius) const override;
  bool ContainsPoint(Vec2 p) const override;
  bool PressAreaContains(Vec2 p, float minAcross) const override;
  Vec2 WorldCenter() const override;
};

class CircleCollider2D : public Collider2D {
 public:
  std::string_view TypeName() const override { return "CircleCollider2D"; }
  float radius = 0.5f;
  bool OverlapsCircle(Vec2 center, float radius) const override;
  bool ContainsPoint(Vec2 p) const override;
  bool PressAreaContains(Vec2 p, float minAcross) const override;
  Vec2 WorldCenter() const override;
};

class Physics2D {
 public:
  static constexpr int kMaxLayers = 32;
  Physics2D();
  // Layer names: the built-in ones ("Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4,
  // "UI" 5) and those a game defines. Unknown names give -1.
  int NameToLayer(std::string_view name) const;
  std::string LayerToName(int layer) const;
  int DefineLayer(std::string_view name);  // returns the layer (an existing one if already defined)
  uint32_t GetMask(std::string_view name) const;

  // Colliders (enabled, on active objects) whose layer is in the mask and that overlap the circle,
  // in the order they were created.
  std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask) const;
  std::vector<Collider2D*> OverlapPointAll(Vec2 p, uint32_t layerMask = 0xffffffffu) const;

  void Add(Collider2D* c) { colliders_.push_back(c); }
  void Remove(Collider2D* c);
  const std::vector<Collider2D*>& colliders() const { return colliders_; }

 private:
  std::array<std::string, kMaxLayers> names_;
  std::vector<Collider2D*> colliders_;
};

}  // namespace engine
