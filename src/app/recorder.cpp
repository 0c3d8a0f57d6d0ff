// The input recorder.
#include "app/recorder.h"

#include "engine/scene/engine.h"
#include "platform/headless/script.h"

namespace app {

Recorder::Recorder(const std::string& path) : out_(path, "the recording") {
  if (out_.Open()) out_.Write("# Recorded by tidyrooms --record; replay with: tidyrooms --script FILE\n");
}

void Recorder::WaitUntil(double t) {
  if (t - last_ >= 0.0005) {
    engine::ScriptCommand w;
    w.op = engine::ScriptOp::Wait;
    w.seconds = t - last_;
    out_.Write(engine::FormatScriptCommand(w) + '\n');
  }
  last_ = t;
}

void Recorder::OnEvent(const engine::PlatformEvent& ev, double gameTime, int screenHeight) {
  using T = engine::PlatformEvent::Type;
  engine::ScriptCommand c;
  c.a.isPoint = true;
  c.a.point = {ev.position.x, static_cast<float>(screenHeight) - ev.position.y};
  switch (ev.type) {
    case T::PointerDown: c.op = engine::ScriptOp::Press; down_ = true; break;
    case T::PointerMove:
      if (!down_) return;  // hovering does nothing in the game
      c.op = engine::ScriptOp::Move;
      break;
    case T::PointerUp: c.op = engine::ScriptOp::Release; down_ = false; break;
    case T::KeyDown:
      if (ev.key != static_cast<int>(engine::KeyCode::Escape)) return;
      c.op = engine::ScriptOp::Key;
      c.text = "escape";
      break;
    case T::Quit: c.op = engine::ScriptOp::Quit; break;
    default: return;
  }
  WaitUntil(gameTime);
  out_.Write(engine::FormatScriptCommand(c) + '\n');
}

}  // namespace app
