// The input recorder.
#include "app/recorder.h"

#include <cctype>
#include <set>
#include <string_view>

#include "engine/core/text_checks.h"
#include "engine/input/event_system.h"
#include "engine/input/key_names.h"
#include "platform/headless/script.h"
#include "platform/headless/script_runner.h"

namespace app {

namespace {

// An argument as a shell reads it back: bare when it holds only plain characters, else quoted.
std::string ShellWord(const std::string& raw) {
  const std::string word = engine::PrintableText(raw);
  bool plain = !word.empty();
  for (char c : word)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-_./=,:@%+").find(c) != std::string_view::npos)) plain = false;
  if (plain) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string ReplayCommandLine(const std::vector<std::string>& arguments, int width, int height, const std::string& recording) {
  // What only the window does or what the recording itself decides (its size, its frames, its end).
  static const std::set<std::string, std::less<>> kDropped = {"--record", "--screenshot", "--size", "--frame-log", "--exit-after", "--fps", "--script"};
  static const std::set<std::string, std::less<>> kDroppedFlags = {"--fullscreen", "--headless"};
  std::string line = "tidyrooms --headless --size " + std::to_string(width) + "x" + std::to_string(height);
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    const std::string name = a.substr(0, a.find('='));
    if (kDroppedFlags.count(a)) continue;
    if (kDropped.count(name)) {
      if (name == a) ++i;  // its value is the next argument
      continue;
    }
    line += " " + ShellWord(a);
  }
  return line + " --script " + ShellWord(recording);
}

Recorder::Recorder(const std::string& path, engine::Engine& engine, const std::string& replay)
    : engine_(engine), out_(path, "the recording") {
  width_ = engine.platform().ScreenWidth();
  height_ = engine.platform().ScreenHeight();
  frame_ = engine.time.frameCount;
  if (out_.Open()) {
    out_.Write("# Recorded by tidyrooms --record; replay with: " + replay + "\n");
    out_.Write("# (from the preferences the recording started with: keep a copy of that file for it)\n");
  }
  engine.events().recorder = [this](const engine::PlatformEvent& ev) { OnEvent(ev); };
  previousHook_ = engine.framePhaseHook;
  engine.framePhaseHook = [this](engine::Engine::FramePhase p) {
    if (previousHook_) previousHook_(p);
    if (p == engine::Engine::FramePhase::End) OnFrameEnd();
  };
}

Recorder::~Recorder() {
  engine_.events().recorder = nullptr;
  engine_.framePhaseHook = previousHook_;
}

void Recorder::OnEvent(const engine::PlatformEvent& ev) {
  using T = engine::PlatformEvent::Type;
  engine::ScriptCommand c;
  c.op = engine::ScriptOp::Input;
  c.input = ev.type;
  switch (ev.type) {
    case T::PointerDown:
    case T::PointerMove:
    case T::PointerUp:
      // From the top-left, as scripts count, on this frame's screen.
      c.a.point = {ev.position.x, static_cast<float>(engine_.screen.height) - ev.position.y};
      c.pointer = ev.pointerId;
      break;
    case T::KeyDown:
    case T::KeyUp:
    {
      // A key the game does not know has no name to be written with, and does nothing anyway.
      const std::string_view name = engine::KeyName(static_cast<engine::KeyCode>(ev.key));
      if (name.empty()) return;
      c.key = ev.key;
      c.text = std::string(name);
      break;
    }
    case T::Pause:
    case T::Resume: break;
    // The window closing ends the recording where the session ends (End); a new size is read
    // from the frame itself.
    case T::Quit:
    case T::Resize: return;
    case T::PadButtonDown:
    case T::PadButtonUp:
      if (ev.button == engine::PadButton::None) return;
      [[fallthrough]];
    case T::PadAdded:
    case T::PadRemoved:
    case T::PadStick:
      c.pad = ev.pad;
      c.button = ev.button;
      c.stick = ev.stick;
      break;
  }
  inputs_.push_back(engine::FormatScriptCommand(c));
}

void Recorder::WriteSteps() {
  if (steps_.empty()) return;
  engine::ScriptCommand c;
  c.op = engine::ScriptOp::Step;
  c.steps = std::move(steps_);
  steps_.clear();
  out_.Write(engine::FormatScriptCommand(c) + '\n');
}

void Recorder::OnFrameEnd() {
  // A frame spent waiting for a new scene's pictures runs nothing of the game: not one to replay.
  if (ended_ || engine_.time.frameCount == frame_) return;
  frame_ = engine_.time.frameCount;
  if (engine_.screen.width != width_ || engine_.screen.height != height_) {
    width_ = engine_.screen.width;
    height_ = engine_.screen.height;
    engine::ScriptCommand c;
    c.op = engine::ScriptOp::Input;
    c.input = engine::PlatformEvent::Type::Resize;
    c.width = width_;
    c.height = height_;
    inputs_.insert(inputs_.begin(), engine::FormatScriptCommand(c));
  }
  if (!inputs_.empty()) {
    WriteSteps();
    for (const std::string& line : inputs_) out_.Write(line + '\n');
    inputs_.clear();
  }
  steps_.push_back(engine_.time.deltaTime);
  if (steps_.size() >= kStepsPerLine) WriteSteps();
}

void Recorder::End() {
  if (ended_) return;
  ended_ = true;
  WriteSteps();
  out_.Write("# The game's state when the recording ended; the dump below prints it again on replay:\n");
  out_.Write("# state: " + engine::ScriptRunner::Dump(engine_).dump() + "\n");
  out_.Write("dump\nquit\n");
}

}  // namespace app
