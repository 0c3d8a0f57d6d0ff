// Builds the frame's draw list (sorting layer, then order, then hierarchy) and answers what the
// pointer is over, from the same walk of the scene so that what is drawn on top is what is hit.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/object.h"

namespace engine {

class Engine;
class Camera;
class SceneObject;

class Renderer {
 public:
  explicit Renderer(Engine& engine);
  // Back to front.
  static constexpr const char* kDefaultLayers[] = {"BG", "Default", "MOVE", "HINTBG", "HINT", "TOOL", "UI", "POPUP", "BLOCK"};
  int SortingLayerIndex(std::string_view name) const;
  const std::vector<std::string>& sortingLayers() const { return layers_; }

  // The camera of the object tagged "MainCamera" (or the first camera), nullptr when there is none.
  Camera* MainCamera() const;
  void AddCamera(Camera* c) { cameras_.push_back(c); }
  void RemoveCamera(Camera* c);
  // Sizes root canvases to the screen and the camera (reference height matched).
  void LayoutCanvases();
  // Every canvas is known from when it is attached, so the layout never walks the whole scene.
  void AddCanvas(Component* canvas) { canvases_.emplace_back(canvas); }
  DrawList Build();
  // The topmost object under a screen point (origin lower-left) that takes pointer events.
  SceneObject* Pick(Vec2 screenPoint);
  // Pick for many points at once, from one walk of the scene: what each point is over, in order.
  std::vector<SceneObject*> PickEach(const std::vector<Vec2>& screenPoints);
  // How wide, in density-independent pixels, a collider takes presses at least (0: its shape).
  float minPressAcrossDp = 0;
  const DrawList& last() const { return last_; }
  void SetLast(DrawList list) { last_ = std::move(list); }

  // Where an object is on screen (pixels from the top-left): the centre of its UI rectangle, of
  // its collider, of its sprite, or its position.
  Vec2 ScreenCenterOf(const SceneObject& o) const;
  // The screen rectangle an object takes (pixels, origin lower-left as for pointer events): its UI
  // rectangle, its collider's box, its sprite, or an empty rectangle at its position.
  Rect ScreenBoundsOf(const SceneObject& o) const;
  // World to screen pixels (origin top-left) for the main camera.
  Affine2 WorldToScreen() const;

 private:
  void Walk(std::vector<DrawEntry>& out, bool forPicking);
  Engine& engine_;
  std::vector<Camera*> cameras_;  // every awake camera, in the order they woke
  std::vector<Ref<Component>> canvases_;
  std::vector<std::string> layers_;
  DrawList last_;
};

}  // namespace engine
