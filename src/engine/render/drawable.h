// What the renderer asks of the components that draw. The renderer walks the scene once per frame
// (and once per pointer query); at each object it draws the sprite and notes the collider itself,
// then hands the walk to the object's drawables: UI canvases, groups, images, texts and masks, and
// particle systems implement `Drawable` in their own folders, so the renderer knows none of them.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/scene/component.h"

namespace engine {

class Collider2D;
class Renderer;
class SceneObject;

// Canvases are laid out in reference units this high, matched to the screen's height.
inline constexpr float kCanvasReferenceHeight = 1080;

// What the walk carries from an object down to its children.
struct DrawState {
  int canvasLayer = 6;  // the sorting layer and order of the UI elements inside the nearest canvas
  int canvasOrder = 0;
  bool inCanvas = false;
  float groupAlpha = 1;  // the groups' alphas above, multiplied
  bool blocksRaycasts = true;
  bool clipped = false;
  Rect clip;  // screen pixels, the top-left origin
};

// One entry of the walk: something drawn, something the pointer hits, or both. Entries are sorted
// by layer, then order, then `seq` (the order the walk made them in).
struct DrawEntry {
  int layer = 0;
  int order = 0;
  int seq = 0;
  DrawCommand cmd;
  SceneObject* pickObject = nullptr;    // takes pointer events
  const Collider2D* collider = nullptr;  // hit by its shape, not by the drawn rectangle
  bool draw = true;
};

// The walk as the drawables of the object being visited see it.
class DrawWalk {
 public:
  // Picking walks only for what the pointer hits: nothing only drawn needs to be added.
  bool forPicking() const { return forPicking_; }
  const Affine2& worldToScreen() const { return worldToScreen_; }
  // The visited object's world matrix.
  const Affine2& world() const { return world_; }
  float pixelsPerReferenceUnit() const { return pixelsPerReference_; }
  float orthographicSize() const { return orthographicSize_; }
  int SortingLayerIndex(std::string_view name) const;
  // A new entry after every one made so far.
  DrawEntry& Add() {
    DrawEntry& e = out_.emplace_back();
    e.seq = seq_++;
    return e;
  }

 private:
  friend class Renderer;
  DrawWalk(const Renderer& renderer, std::vector<DrawEntry>& out, bool forPicking)
      : renderer_(renderer), out_(out), forPicking_(forPicking) {}
  const Renderer& renderer_;
  std::vector<DrawEntry>& out_;
  bool forPicking_;
  int seq_ = 0;
  Affine2 worldToScreen_;
  Affine2 world_;
  float pixelsPerReference_ = 1;
  float orthographicSize_ = 5;
};

// A component that draws or changes how its object and the objects below it draw. Its class
// returns one of the bits of kind::kDrawables from KindBits() (and only a Drawable returns one):
// the walk calls an object's drawables in the order of those bits, the first component of each,
// after the object's sprite and before its children. `state` is what this object's later
// drawables and its children will see.
class Drawable : public Component {
 public:
  virtual void Draw(DrawWalk& walk, DrawState& state) const = 0;
  // For a root canvas: the reference units it is laid out in, this high, on a screen of that many
  // pixels high and pixels per density-independent pixel.
  virtual float LayoutHeight(int /*screenHeight*/, float /*density*/) const { return kCanvasReferenceHeight; }
};

}  // namespace engine
