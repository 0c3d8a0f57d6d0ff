// The keyboard's keys for the cursor's actions.
#include "playtest/cursor_input.h"

#include "engine/scene/engine.h"

namespace game {

namespace {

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
    default: return KeyCode::None;
  }
}

}  // namespace

bool KeyboardInput::Has(FocusCursor::Action action) const { return KeyOf(action) != engine::KeyCode::None; }

void KeyboardInput::Send(engine::Engine& e, FocusCursor::Action action, bool down) {
  const int key = static_cast<int>(KeyOf(action));
  if (key == 0) return;
  // Where the platform has no queue of its own, the engine's injected input takes the same path.
  if (!e.platform().QueueKey(key, down))
    e.InjectEvent({down ? engine::PlatformEvent::Type::KeyDown : engine::PlatformEvent::Type::KeyUp, {}, 0, key});
}

}  // namespace game
