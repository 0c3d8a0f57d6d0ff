// How the game playing itself reaches the focus cursor: each cursor action as the key or button a
// player would press, sent through the platform's event queue like the device's own events.
#pragma once
#include <functional>

#include "engine/core/platform.h"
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

// A game pad: the d-pad moves, A confirms, B is back, X the next group, Y the hint, the shoulders
// the tools before and after (a pad has no button for each tool).
class PadInput : public CursorInput {
 public:
  // What works a button of the pad (a real or virtual device's own, so that it comes back through
  // the platform); without one the pad's events are handed to the engine, the pad plugged in first.
  using Press = std::function<void(engine::PadButton button, bool down)>;
  explicit PadInput(int pad = 0, Press press = {}) : pad_(pad), press_(std::move(press)) {}
  static engine::PadButton ButtonOf(FocusCursor::Action action);
  bool Has(FocusCursor::Action action) const override;
  void Send(engine::Engine& e, FocusCursor::Action action, bool down) override;

 private:
  int pad_;
  Press press_;
};

}  // namespace game
