// Sprites: a picture file (SVG or PNG) with its size in world units and its pivot. The backend
// rasterises the file at the size it is drawn at.
#pragma once
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

struct Sprite {
  std::string name;
  std::string file;         // absolute path of the picture; "" draws a plain rectangle in the colour drawn with
  Vec2 size{1, 1};          // world units at scale 1 (a UI image's native size is size × 100)
  Vec2 pivot{0.5f, 0.5f};   // 0..1 inside the picture
  static constexpr float kPixelsPerUnit = 100;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
