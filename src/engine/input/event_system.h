// Turns the platform's pointer and key events into the engine's: press, release, click (a press and
// release on the same object without a drag), begin-drag past a small threshold, drag and end-drag,
// each sent to the component on the hit object (or its nearest parent) that handles it. Keys and
// the pad in charge become the frame's InputState.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/platform.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {

class Engine;
class SceneObject;

class EventSystem {
 public:
  explicit EventSystem(Engine& engine) : engine_(engine) {}
  // Pixels the pointer must travel before a drag begins, at a 1080-pixel-high screen.
  static constexpr float kDragThreshold = 10;

  void Process(const std::vector<PlatformEvent>& events);
  // Every input event also goes to the recorder when one is set (used by --record).
  std::function<void(const PlatformEvent&)> recorder;
  // A press and release at a screen point with no pointer moved, for a device without one (the
  // focus cursor's confirm): the same pick, blockers included, and the same press, release and
  // click hooks a tap there would send. Nothing while a pointer is down. Returns what took it.
  SceneObject* ClickAt(Vec2 p);
  SceneObject* pressed() const { return pressTarget_.get(); }
  SceneObject* dragging() const { return dragTarget_.get(); }

 private:
  void PointerDown(Vec2 p);
  void PointerMove(Vec2 p);
  void PointerUp(Vec2 p);
  void UpdateHover(Vec2 p);
  float Threshold() const;
  // Puts `pad` in charge: what the last one held no longer counts.
  void TakePad(int pad);

  Engine& engine_;
  Ref<SceneObject> pressTarget_;   // the handler of press/click
  Ref<SceneObject> dragTarget_;    // the handler of the drag
  Ref<SceneObject> downObject_;    // what was hit at the press
  Ref<SceneObject> hover_;
  PointerEvent current_;
  bool down_ = false;
  bool dragging_ = false;
  int activePointer_ = -1;
};

// The nearest object from `o` upwards with an enabled component handling the hook.
SceneObject* FindHandler(SceneObject* o, uint32_t hookBit);
void SendHook(SceneObject* o, uint32_t hookBit, const PointerEvent& e);

}  // namespace engine
