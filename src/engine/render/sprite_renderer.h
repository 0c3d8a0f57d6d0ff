// Draws a sprite at its object's world placement, in a sorting layer and order.
#pragma once
#include <string>

#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  uint32_t KindBits() const override { return kind::kSprite; }
  std::string_view TypeName() const override { return "SpriteRenderer"; }
  SpritePtr sprite;
  Color color = Color::White();
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  bool flipX = false;
};

// The orthographic camera: world units on screen, and conversions between screen and world.
class Camera : public Component {
 public:
  std::string_view TypeName() const override { return "Camera"; }
  float orthographicSize = 5;  // half the visible height in world units
  Color backgroundColor{0.1f, 0.1f, 0.12f, 1};

  // Screen points have their origin at the lower-left corner, in pixels; z is the depth in front
  // of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  float WorldUnitsPerPixel() const;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace engine
