// The keyboard's keys and the pad's buttons for the cursor's actions.
#include "playtest/cursor_input.h"

#include "engine/scene/engine.h"

namespace game {

namespace {

// Turns a cursor action into the device input that FocusCursor::ActionsOf reads back as that same
// action, so the two mappings must agree. Each device has one lookup that yields None for an
// action it lacks; Has reports that result, and Send drops such an action silently. A press takes
// two Send calls, one with down true and one with it false.
engine::KeyCode KeyOf(FocusCursor::Action action) {
  using A = FocusCursor::Action;
  using engine::KeyCode;
  switch (action) {
    case A::Up: return KeyCode::Up;
    case A::Down: return KeyCode::Down;
    case A::Left: return KeyCode::Left;
    case A::Right: return KeyCode::Right;
    case A::Confirm: return KeyCode::Enter;
    case A::Back: return KeyCode::Escape;
    case A::NextGroup: return KeyCode::Tab;
    case A::Tool1: return KeyCode::Digit1;
    case A::Tool2: return KeyCode::Digit2;
    case A::Tool3: return KeyCode::Digit3;
    case A::Hint: return KeyCode::H;
    // PreviousTool and NextTool end here: the keyboard picks tools directly by digit.
    default: return KeyCode::None;
  }
}

}  // namespace

bool KeyboardInput::Has(FocusCursor::Action action) const { return KeyOf(action) != engine::KeyCode::None; }

void KeyboardInput::Send(engine::Engine& e, FocusCursor::Action action, bool down) {
  const int key = static_cast<int>(KeyOf(action));
  // Relies on KeyCode::None being 0.
  if (key == 0) return;
  // Where the platform has no queue of its own, the engine's injected input takes the same path.
  if (!e.platform().QueueKey(key, down))
    e.InjectEvent({down ? engine::PlatformEvent::Type::KeyDown : engine::PlatformEvent::Type::KeyUp, {}, 0, key});
}

engine::PadButton PadInput::ButtonOf(FocusCursor::Action action) {
  using A = FocusCursor::Action;
  using engine::PadButton;
  switch (action) {
    case A::Up: return PadButton::DpadUp;
    case A::Down: return PadButton::DpadDown;
    case A::Left: return PadButton::DpadLeft;
    case A::Right: return PadButton::DpadRight;
    case A::Confirm: return PadButton::A;
    // B rather than Start, which ActionsOf takes as Back only in a room.
    case A::Back: return PadButton::B;
    case A::NextGroup: return PadButton::X;
    case A::Hint: return PadButton::Y;
    case A::PreviousTool: return PadButton::LeftShoulder;
    // Steps from the tool held or focused and wraps: from tool 3 it picks 1, and with no current
    // tool also 1.
    case A::NextTool: return PadButton::RightShoulder;
    default: return PadButton::None;
  }
}

bool PadInput::Has(FocusCursor::Action action) const { return ButtonOf(action) != engine::PadButton::None; }

void PadInput::Send(engine::Engine& e, FocusCursor::Action action, bool down) {
  const engine::PadButton b = ButtonOf(action);
  if (b == engine::PadButton::None) return;
  // With a press callback set, the engine gets no injected event from here, neither plug nor
  // button.
  if (press_) {
    press_(b, down);
    return;
  }
  using T = engine::PlatformEvent::Type;
  // The plug event must precede the button event, so that the button belongs to a pad the input
  // state knows.
  if (!e.input.pads.count(pad_)) {
    engine::PlatformEvent plug{T::PadAdded, {}, 0, 0};
    plug.pad = pad_;
    e.InjectEvent(plug);
  }
  engine::PlatformEvent ev{down ? T::PadButtonDown : T::PadButtonUp, {}, 0, 0};
  ev.pad = pad_;
  ev.button = b;
  e.InjectEvent(ev);
}

}  // namespace game
