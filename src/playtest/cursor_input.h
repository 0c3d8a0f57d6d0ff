// How the game playing itself reaches the focus cursor: each cursor action as the key or button a
// player would press, sent through the platform's event queue like the device's own events.
#pragma once
#include "room/focus_cursor.h"

namespace engine {
class Engine;
}  // namespace engine

namespace game {

class CursorInput {
 public:
  virtual ~CursorInput() = default;
  // Whether the device has a key or button of its own for the action.
  virtual bool Has(FocusCursor::Action action) const = 0;
  // The action's key or button goes down (or comes up).
  virtual void Send(engine::Engine& e, FocusCursor::Action action, bool down) = 0;
};

// The keyboard: arrows, Enter, Escape, Tab, 1-3 and H.
class KeyboardInput : public CursorInput {
 public:
  bool Has(FocusCursor::Action action) const override;
  void Send(engine::Engine& e, FocusCursor::Action action, bool down) override;
};

}  // namespace game
