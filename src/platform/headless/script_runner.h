// Runs an input script against a headless game: each command becomes pointer and key events and
// frames of the fixed clock; dump prints the game's state; expect-log checks the log.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "platform/headless/script.h"

namespace engine {

class Engine;

class ScriptRunner {
 public:
  // The script's input reaches the engine as injected events, so a script drives the window as well
  // as the headless game.
  ScriptRunner(Engine& engine, float dt, std::ostream& out, std::ostream& err);
  // Called before each frame the script runs (the window uses it to handle its own events).
  std::function<void()> beforeFrame;
  // Called before each frame that waits for a new scene's pictures (the window sleeps meanwhile).
  std::function<void()> whileWaitingForArt;
  // "idle SECONDS": the game left alone for that long in real time, as a player who puts it
  // down meets it (the window plays on its own clock meanwhile); false when the game ended.
  // Unset (headless), it is a wait on the fixed clock.
  std::function<bool(double seconds)> idle;
  // Changes the screen size ("size WxH"); the runner's owner knows the platform.
  std::function<void(int width, int height)> resize;
  ~ScriptRunner();

  // Runs the commands; returns the exit status (0, or 1 with a message naming the line).
  // Stops early when the game quits or when `exitAfter` seconds of game time (if > 0) have passed.
  int Run(const std::vector<ScriptCommand>& commands, double exitAfter);
  // The state line's JSON: scene, prefs, and every value the game publishes.
  nlohmann::json Dump() { return Dump(engine_); }
  static nlohmann::json Dump(Engine& engine);
  // Where a target is on screen (pixels from the top-left); false with `error` set when unknown.
  bool Resolve(const ScriptTarget& t, Vec2& out, std::string& error);
  // The same for a named target (a scene object's path or name, or "Owner.field").
  static bool Locate(Engine& engine, const std::string& path, Vec2& out, std::string& error);
  // How many log texts the runner keeps: one per text an expect-log of the script looks for, however
  // many lines the game writes.
  size_t keptLogTexts() const;

 private:
  bool RunFrames(int n);  // false when the game ended
  bool RunFrames(int n, float dt);
  int Fail(const ScriptCommand& c, const std::string& what);
  void Pointer(PlatformEvent::Type type, Vec2 topLeft, int pointer);
  void PadEvent(PlatformEvent::Type type, int pad, PadButton button = PadButton::None, Vec2 stick = {});
  void PlugIfNeeded(int pad);

  Engine& engine_;
  float dt_;
  std::ostream& out_;
  std::ostream& err_;
  // Keeps of the log only what the script's expect-log lines look for.
  class ExpectedLines;
  std::shared_ptr<ExpectedLines> log_;
  uint64_t logMark_ = 0;
  double exitAfter_ = 0;
  int nextHeight_ = 0;  // the screen's height from the next frame on, after an input size
  std::set<int> plugged_;  // pads this script plugged in and has not unplugged
};

}  // namespace engine
