// Pointer and key dispatch.
#include "engine/input/event_system.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/scene/engine.h"

namespace engine {

// Climbs from `o` through its parents to the nearest object that has an active, enabled component
// with at least one bit of `hookBit`, so a press on a button's child finds the button. Several
// bits may be passed together; a null `o` gives null.
SceneObject* FindHandler(SceneObject* o, uint32_t hookBit) {
  for (; o; o = o->parent())
    for (auto& c : o->components())
      if ((c->hookMask() & hookBit) && c->IsActiveAndEnabled()) return o;
  return nullptr;
}

// Unlike FindHandler, this needs exactly one hook in `hookBit`: the switch compares whole values,
// so a combination would reach no component.
void SendHook(SceneObject* o, uint32_t hookBit, const PointerEvent& e) {
  if (!o) return;
  // The receivers are gathered before the first call because a hook may change the object's
  // components while they would be walked. Each one is checked again at its turn, so one that an
  // earlier hook destroyed or disabled is passed over.
  std::vector<Ref<Component>> targets;
  for (auto& c : o->components())
    if ((c->hookMask() & hookBit) && c->IsActiveAndEnabled()) targets.emplace_back(c.get());
  for (auto& ref : targets) {
    Component* c = ref.get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    switch (hookBit) {
      case hook::kPointerDown: c->OnPointerDown(e); break;
      case hook::kPointerUp: c->OnPointerUp(e); break;
      case hook::kPointerClick: c->OnPointerClick(e); break;
      case hook::kPointerEnter: c->OnPointerEnter(e); break;
      case hook::kPointerExit: c->OnPointerExit(e); break;
      case hook::kBeginDrag: c->OnBeginDrag(e); break;
      case hook::kDrag: c->OnDrag(e); break;
      case hook::kEndDrag: c->OnEndDrag(e); break;
      default: break;
    }
  }
}

// Held buttons and the stick are kept for one pad only. They are cleared on a change of pad
// because releases from the old pad are ignored afterwards and its buttons would stay held.
void EventSystem::TakePad(int pad) {
  InputState& in = engine_.input;
  in.activePad = pad;
  in.padHeld.clear();
  in.stick = {};
}

// The drag distance is set for a screen 1080 pixels high and scales with the height, so 540 halves
// it, but it is at least 4 pixels.
float EventSystem::Threshold() const {
  return std::max(4.0f, kDragThreshold * static_cast<float>(engine_.screen.height) / 1080.0f);
}

// The down, up and lost marks last for one call and are cleared first; the held state carries
// over. A key pressed and released within one batch is therefore still in keysDown though no
// longer held.
void EventSystem::Process(const std::vector<PlatformEvent>& events) {
  InputState& in = engine_.input;
  in.keysDown.clear();
  in.padDown.clear();
  in.padLost = false;
  in.pointerDown = false;
  in.pointerUp = false;
  for (const PlatformEvent& ev : events) {
    // Called before any filtering, so events ignored below are recorded too.
    if (recorder) recorder(ev);
    switch (ev.type) {
      case PlatformEvent::Type::KeyDown:
        // Asked before the key joins keysHeld, so that a repeated KeyDown of a held key is not a
        // new press.
        if (!in.GetKey(static_cast<KeyCode>(ev.key))) in.keysDown.insert(static_cast<KeyCode>(ev.key));
        in.keysHeld.insert(static_cast<KeyCode>(ev.key));
        in.lastDevice = InputDevice::Keyboard;
        break;
      case PlatformEvent::Type::PadAdded: in.pads.insert(ev.pad); break;
      case PlatformEvent::Type::PadRemoved:
        in.pads.erase(ev.pad);
        if (ev.pad == in.activePad) {
          in.activePad = -1;
          in.padHeld.clear();
          in.stick = {};
          in.padLost = true;
        }
        break;
      case PlatformEvent::Type::PadButtonDown:
        if (ev.button == PadButton::None) break;
        // Has to precede the GetPad test: the same button held on the previous pad would otherwise
        // hide this press.
        if (ev.pad != in.activePad) TakePad(ev.pad);
        if (!in.GetPad(ev.button)) in.padDown.insert(ev.button);
        in.padHeld.insert(ev.button);
        in.lastDevice = InputDevice::Pad;
        break;
      case PlatformEvent::Type::PadButtonUp:
        if (ev.pad == in.activePad) in.padHeld.erase(ev.button);
        break;
      case PlatformEvent::Type::PadStick:
        if (ev.pad != in.activePad) {
          // A centred stick does not take over from the pad in use.
          if (ev.stick.x == 0 && ev.stick.y == 0) break;
          TakePad(ev.pad);
        }
        in.stick = ev.stick;
        if (ev.stick.x != 0 || ev.stick.y != 0) in.lastDevice = InputDevice::Pad;
        break;
      case PlatformEvent::Type::KeyUp: in.keysHeld.erase(static_cast<KeyCode>(ev.key)); break;
      case PlatformEvent::Type::PointerDown:
        // One pointer at a time: a finger that goes down while another is held is ignored. (The
        // multi-touch switch acts in the platform, which decides which fingers it reports.)
        if (down_) break;
        activePointer_ = ev.pointerId;
        in.lastDevice = InputDevice::Pointer;
        in.pointerDown = true;
        in.pointerHeld = true;
        in.pointerPosition = ev.position;
        PointerDown(ev.position);
        break;
      case PlatformEvent::Type::PointerMove:
        // During a press only the pointer that began it counts; with none down, any pointer moves
        // the hover.
        if (down_ && ev.pointerId != activePointer_) break;
        if (ev.position.x != in.pointerPosition.x || ev.position.y != in.pointerPosition.y)
          in.lastDevice = InputDevice::Pointer;
        in.pointerPosition = ev.position;
        PointerMove(ev.position);
        break;
      case PlatformEvent::Type::PointerUp:
        if (!down_ || ev.pointerId != activePointer_) break;
        in.pointerUp = true;
        in.pointerHeld = false;
        in.pointerPosition = ev.position;
        PointerUp(ev.position);
        break;
      case PlatformEvent::Type::Quit: engine_.Quit(); break;
      case PlatformEvent::Type::Pause: engine_.SendApplicationPause(true); break;
      case PlatformEvent::Type::Resume: engine_.SendApplicationPause(false); break;
      case PlatformEvent::Type::Resize: break;
    }
  }
}

void EventSystem::PointerDown(Vec2 p) {
  down_ = true;
  dragging_ = false;
  current_ = PointerEvent{activePointer_, p, p, {}, false};
  SceneObject* hit = engine_.renderer().Pick(p);
  downObject_ = hit;
  UpdateHover(p);
  SceneObject* handler = FindHandler(hit, hook::kPointerDown | hook::kPointerClick);
  pressTarget_ = handler;
  // Looked up apart from the press target, so a child can take the click while an ancestor takes
  // the drag.
  dragTarget_ = FindHandler(hit, hook::kDragAny);
  if (handler) SendHook(handler, hook::kPointerDown, current_);
}

// Plays a whole click at once without touching the press, drag or hover state, and refuses while a
// real press is under way. Each hook may destroy the target, so it is tested before the next one,
// and null is returned if it is gone at the end.
SceneObject* EventSystem::ClickAt(Vec2 p) {
  if (down_) return nullptr;
  SceneObject* handler = FindHandler(engine_.renderer().Pick(p), hook::kPointerDown | hook::kPointerClick);
  if (!handler) return nullptr;
  const PointerEvent e{-1, p, p, {}, false};
  const Ref<SceneObject> target(handler);
  SendHook(handler, hook::kPointerDown, e);
  if (target) SendHook(target.get(), hook::kPointerUp, e);
  if (target) SendHook(target.get(), hook::kPointerClick, e);
  return target.get();
}

void EventSystem::UpdateHover(Vec2 p) {
  SceneObject* hit = engine_.renderer().Pick(p);
  SceneObject* enter = FindHandler(hit, hook::kPointerEnter | hook::kPointerExit);
  SceneObject* was = hover_.get();
  if (enter == was) return;
  // The pointer left the old object (unless it only moved onto a child of it).
  if (was && !(enter && enter->IsChildOf(was))) SendHook(was, hook::kPointerExit, current_);
  hover_ = enter;
  if (enter) SendHook(enter, hook::kPointerEnter, current_);
}

void EventSystem::PointerMove(Vec2 p) {
  // Taken before the position is overwritten, so it is the step since the last event.
  current_.delta = p - current_.position;
  current_.position = p;
  UpdateHover(p);
  if (!down_) return;
  // Measured from the press, not from the last move, so slow movement adds up: with a threshold of
  // 10, a press at x = 100 moved to 106 and then 112 starts dragging at 112.
  if (!dragging_ && dragTarget_ && (p - current_.pressPosition).Length() >= Threshold()) {
    dragging_ = true;
    current_.dragging = true;
    // Begin-drag is reported where the press was, as a drag starts from there.
    PointerEvent begin = current_;
    SendHook(dragTarget_.get(), hook::kBeginDrag, begin);
  }
  // The move that starts a drag also sends its first drag hook. The target is tested again because
  // the begin hook may have destroyed it.
  if (dragging_ && dragTarget_) SendHook(dragTarget_.get(), hook::kDrag, current_);
}

void EventSystem::PointerUp(Vec2 p) {
  // A release at a new place is first handled as a move, while down_ is still set, so a quick
  // flick without move events can still become a drag instead of a click.
  if (p != current_.position) PointerMove(p);
  down_ = false;
  current_.position = p;
  SceneObject* press = pressTarget_.get();
  if (press) SendHook(press, hook::kPointerUp, current_);
  if (!dragging_ && press) {
    SceneObject* hit = engine_.renderer().Pick(p);
    // Handlers are compared, not the objects hit, so pressing one child of a button and releasing
    // over another still clicks.
    if (FindHandler(hit, hook::kPointerDown | hook::kPointerClick) == press) SendHook(press, hook::kPointerClick, current_);
  }
  // Sent before the drag state is cleared, so the receiver still sees `dragging` set in the event.
  if (dragging_ && dragTarget_) SendHook(dragTarget_.get(), hook::kEndDrag, current_);
  dragging_ = false;
  current_.dragging = false;
  pressTarget_.reset();
  dragTarget_.reset();
  downObject_.reset();
  activePointer_ = -1;
}

}  // namespace engine
