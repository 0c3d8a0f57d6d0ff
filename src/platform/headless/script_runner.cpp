// The headless script runner.
#include "platform/headless/script_runner.h"

#include <cmath>
#include <map>
#include <mutex>

#include "engine/core/state_dump.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"

namespace engine {

// A log sink that counts every line and remembers, of the texts it is asked to look for, when
// each was last written: an expect-log needs no more, and a script that runs for hours keeps no
// log in memory.
class ScriptRunner::ExpectedLines : public LogSink {
 public:
  // A text expected more than once keeps a single entry, as emplace leaves an existing one alone.
  // The starting 0 means not yet written.
  void Want(const std::string& text) {
    std::lock_guard lock(mutex_);
    lastSeen_.emplace(text, 0);
  }
  // Lines are numbered from 1, so a number of 0 stays free for a text not yet seen. The lookup
  // compares whole texts and does not insert, which keeps the map at the size Want gave it.
  void Write(const LogLine& line) override {
    std::lock_guard lock(mutex_);
    ++count_;
    if (auto it = lastSeen_.find(line.text); it != lastSeen_.end()) it->second = count_;
  }
  uint64_t count() {
    std::lock_guard lock(mutex_);
    return count_;
  }
  size_t kept() {
    std::lock_guard lock(mutex_);
    return lastSeen_.size();
  }
  // Whether `text` was written after the line numbered `mark`.
  bool SeenSince(const std::string& text, uint64_t mark) {
    std::lock_guard lock(mutex_);
    auto it = lastSeen_.find(text);
    return it != lastSeen_.end() && it->second > mark;
  }

 private:
  std::mutex mutex_;
  uint64_t count_ = 0;
  std::map<std::string, uint64_t, std::less<>> lastSeen_;
};

// The sink counts lines from here on, but it can only remember texts once Run has passed them to
// Want.
ScriptRunner::ScriptRunner(Engine& engine, float dt, std::ostream& out, std::ostream& err)
    : engine_(engine), dt_(dt), out_(out), err_(err), log_(std::make_shared<ExpectedLines>()) {
  Log::AddSink(log_);
}

void ScriptRunner::Pointer(PlatformEvent::Type type, Vec2 topLeft, int pointer) {
  // Scripts count pixels from the top-left corner; the engine's pointer from the lower-left, on the
  // screen the next frame has (which an input size before it may have changed).
  const int height = nextHeight_ > 0 ? nextHeight_ : engine_.screen.height;
  // On a screen 720 high, a y of 100 from the top becomes 620 from the bottom.
  engine_.InjectEvent({type, {topLeft.x, static_cast<float>(height) - topLeft.y}, pointer, 0});
}

ScriptRunner::~ScriptRunner() { Log::RemoveSink(log_); }

void ScriptRunner::PadEvent(PlatformEvent::Type type, int pad, PadButton button, Vec2 stick) {
  PlatformEvent e{type, {}, 0, 0};
  e.pad = pad;
  e.button = button;
  e.stick = stick;
  // The set changes as the event is injected, before a frame handles it, so that a second command
  // ahead of that frame does not plug the same pad in again.
  if (type == PlatformEvent::Type::PadAdded) plugged_.insert(pad);
  if (type == PlatformEvent::Type::PadRemoved) plugged_.erase(pad);
  engine_.InjectEvent(e);
}

void ScriptRunner::PlugIfNeeded(int pad) {
  // A pad that is used is plugged in, as a real one always is before it says anything.
  if (!plugged_.count(pad) && !engine_.input.pads.count(pad)) PadEvent(PlatformEvent::Type::PadAdded, pad);
}

size_t ScriptRunner::keptLogTexts() const { return log_->kept(); }

bool ScriptRunner::RunFrames(int n) { return RunFrames(n, dt_); }

// Both ends of the game, a quit and the time limit, are tested before each frame and give false,
// which Run turns into status 0. The 1e-9 absorbs rounding in the summed clock, which could
// otherwise cost one frame too many. With n = 0 no frame runs and only a quit gives false.
bool ScriptRunner::RunFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) {
    if (engine_.QuitRequested()) return false;
    if (exitAfter_ > 0 && engine_.time.time >= exitAfter_ - 1e-9) return false;
    if (beforeFrame) beforeFrame();
    engine_.Frame(dt);
    // The frame has taken up any new size, so engine_.screen is right again for the next pointer.
    nextHeight_ = 0;
    // A frame spent waiting for a new scene's pictures runs no game time: it is not one of the n.
    while (engine_.WaitingForArt() && !engine_.QuitRequested()) {
      if (whileWaitingForArt) whileWaitingForArt();
      if (beforeFrame) beforeFrame();
      engine_.Frame(dt);
    }
  }
  return !engine_.QuitRequested();
}

int ScriptRunner::Fail(const ScriptCommand& c, const std::string& what) {
  err_ << "script line " << c.line << ": " << what << '\n';
  return 1;
}

bool ScriptRunner::Resolve(const ScriptTarget& t, Vec2& out, std::string& error) {
  if (t.isPoint) {
    out = t.point;
    return true;
  }
  return Locate(engine_, t.path, out, error);
}

bool ScriptRunner::Locate(Engine& engine, const std::string& path, Vec2& out, std::string& error) {
  SceneObject* o = nullptr;
  bool known = false;
  if (path.find('.') != std::string::npos) o = StateDump::ResolveTarget(engine, path, &known);
  // A dotted path is tried as a component field first. Once it is known as one, its answer stands
  // even when null; otherwise the whole path, dots included, is looked up as an object.
  if (!known) o = engine.Find(path);
  if (!o) {
    error = known ? "'" + path + "' points at no scene object now" : "no active scene object '" + path + "'";
    return false;
  }
  engine.renderer().LayoutCanvases();  // the first frame may not have placed the UI yet
  out = engine.renderer().ScreenCenterOf(*o);
  return true;
}

nlohmann::json ScriptRunner::Dump(Engine& engine) {
  nlohmann::json state = StateDump::Collect(engine);
  // These two keys are set after Collect, so they replace values it may have stored under the same
  // names.
  state["scene"] = engine.ActiveSceneName();
  state["prefs"] = Prefs::Store().ToJson();
  return state;
}

// The limit is compared with the engine's own clock, so game time from before this call counts
// too. When the game ends or the limit is reached, the remaining commands are skipped.
int ScriptRunner::Run(const std::vector<ScriptCommand>& commands, double exitAfter) {
  exitAfter_ = exitAfter;
  // All texts are registered before the first command runs, since a line written before its text
  // is wanted would be counted but not remembered.
  for (const ScriptCommand& c : commands)
    if (c.op == ScriptOp::ExpectLog) log_->Want(c.text);
  // Rounds up, so 0.25 s at a dt of 0.1 is 3 frames. The small subtraction absorbs float error:
  // 0.02 as a float is slightly short, so 0.1 s comes to about 5.0000001 frames and must stay 5,
  // not become 6.
  auto framesFor = [&](double seconds) { return static_cast<int>(std::ceil(seconds / dt_ - 1e-6)); };
  for (const ScriptCommand& c : commands) {
    Vec2 a, b;
    std::string error;
    switch (c.op) {
      case ScriptOp::Wait:
        if (!RunFrames(framesFor(c.seconds))) return 0;
        break;
      case ScriptOp::Idle:
        if (idle ? !idle(c.seconds) : !RunFrames(framesFor(c.seconds))) return 0;
        break;
      case ScriptOp::Frames:
        if (!RunFrames(c.frames)) return 0;
        break;
      case ScriptOp::Tap:
        // The target is resolved once, so the release lands where the press did even if the object
        // moves in between.
        if (!Resolve(c.a, a, error)) return Fail(c, error);
        Pointer(PlatformEvent::Type::PointerDown, a, 0);
        if (!RunFrames(1)) return 0;
        Pointer(PlatformEvent::Type::PointerUp, a, 0);
        if (!RunFrames(1)) return 0;
        break;
      case ScriptOp::Press:
      case ScriptOp::Move:
      case ScriptOp::Release:
        if (!Resolve(c.a, a, error)) return Fail(c, error);
        if (c.op == ScriptOp::Press) Pointer(PlatformEvent::Type::PointerDown, a, 0);
        else if (c.op == ScriptOp::Move) Pointer(PlatformEvent::Type::PointerMove, a, 0);
        else Pointer(PlatformEvent::Type::PointerUp, a, 0);
        if (!RunFrames(1)) return 0;
        break;
      case ScriptOp::Drag: {
        // Both ends are fixed before the press, so whatever the press moves does not shift the
        // destination.
        if (!Resolve(c.a, a, error) || !Resolve(c.b, b, error)) return Fail(c, error);
        Pointer(PlatformEvent::Type::PointerDown, a, 0);
        if (!RunFrames(1)) return 0;
        // At least one step, so that a drag of 0 seconds still moves to its end and the division
        // below has no zero divisor. With 5 steps the pointer advances a fifth of the way each
        // frame, 7 frames in all with press and release.
        int steps = std::max(1, framesFor(c.seconds));
        for (int i = 1; i <= steps; ++i) {
          Pointer(PlatformEvent::Type::PointerMove, a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)), 0);
          if (!RunFrames(1)) return 0;
        }
        Pointer(PlatformEvent::Type::PointerUp, b, 0);
        if (!RunFrames(1)) return 0;
        break;
      }
      case ScriptOp::Key:
        engine_.InjectEvent({PlatformEvent::Type::KeyDown, {}, 0, c.key});
        if (!RunFrames(1)) return 0;
        // No frame follows here: the release reaches the game with the next frame that runs.
        engine_.InjectEvent({PlatformEvent::Type::KeyUp, {}, 0, c.key});
        break;
      case ScriptOp::KeyDown:
      case ScriptOp::KeyUp:
        engine_.InjectEvent({c.op == ScriptOp::KeyDown ? PlatformEvent::Type::KeyDown : PlatformEvent::Type::KeyUp, {}, 0, c.key});
        if (!RunFrames(1)) return 0;
        break;
      case ScriptOp::Dump:
        out_ << "state: " << Dump().dump() << '\n';
        out_.flush();
        break;
      case ScriptOp::ExpectLog:
        if (!log_->SeenSince(c.text, logMark_))
          return Fail(c, "expect-log: no log line \"" + c.text + "\" was written since the previous expect-log");
        logMark_ = log_->count();
        break;
      case ScriptOp::Quit: return 0;
      case ScriptOp::Size:
        if (!resize) return Fail(c, "size: this run cannot change the screen size");
        resize(c.width, c.height);
        if (!RunFrames(1)) return 0;
        break;
      case ScriptOp::Step:
        for (float length : c.steps)
          if (!RunFrames(1, length)) return 0;
        break;
      case ScriptOp::Pad:
        // Plugging skips PlugIfNeeded, which would otherwise add the pad just before this event
        // adds or removes it.
        if (c.input == PlatformEvent::Type::PadAdded || c.input == PlatformEvent::Type::PadRemoved) {
          PadEvent(c.input, c.pad);
          if (!RunFrames(1)) return 0;
          break;
        }
        PlugIfNeeded(c.pad);
        PadEvent(PlatformEvent::Type::PadButtonDown, c.pad, c.button);
        if (!RunFrames(1)) return 0;
        PadEvent(PlatformEvent::Type::PadButtonUp, c.pad, c.button);
        if (!RunFrames(1)) return 0;
        break;
      case ScriptOp::PadDown:
      case ScriptOp::PadUp:
        PlugIfNeeded(c.pad);
        PadEvent(c.op == ScriptOp::PadDown ? PlatformEvent::Type::PadButtonDown : PlatformEvent::Type::PadButtonUp, c.pad, c.button);
        if (!RunFrames(1)) return 0;
        break;
      case ScriptOp::Stick:
        PlugIfNeeded(c.pad);
        PadEvent(PlatformEvent::Type::PadStick, c.pad, PadButton::None, c.stick);
        // A hold of 0 seconds runs no frame here, so the stick's place and its return to rest
        // reach the same frame.
        if (!RunFrames(framesFor(c.seconds))) return 0;
        PadEvent(PlatformEvent::Type::PadStick, c.pad);
        if (!RunFrames(1)) return 0;
        break;
      // Nothing here runs a frame; the events gather until a later command does.
      case ScriptOp::Input:
        switch (c.input) {
          case PlatformEvent::Type::PointerDown:
          case PlatformEvent::Type::PointerMove:
          case PlatformEvent::Type::PointerUp: Pointer(c.input, c.a.point, c.pointer); break;
          case PlatformEvent::Type::KeyDown:
          case PlatformEvent::Type::KeyUp: engine_.InjectEvent({c.input, {}, 0, c.key}); break;
          case PlatformEvent::Type::PadAdded:
          case PlatformEvent::Type::PadRemoved:
          case PlatformEvent::Type::PadButtonDown:
          case PlatformEvent::Type::PadButtonUp:
          case PlatformEvent::Type::PadStick: PadEvent(c.input, c.pad, c.button, c.stick); break;
          case PlatformEvent::Type::Resize:
            if (!resize) return Fail(c, "input size: this run cannot change the screen size");
            resize(c.width, c.height);
            // engine_.screen keeps the old height until a frame runs. After a change from 720 to
            // 1080, a pointer at y 100 must become 980, not 620.
            nextHeight_ = c.height;
            break;
          default: engine_.InjectEvent({c.input, {}, 0, 0}); break;
        }
        break;
    }
  }
  return 0;
}

}  // namespace engine
