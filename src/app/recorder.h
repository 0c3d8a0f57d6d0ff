// Writes what a player does in the window as an input script that replays exactly: every frame the
// game ran with its length, and before each the input it was handed (presses, moves and releases at
// window pixels, hovering included, the keys the game knows, a pad's buttons, stick and plugging,
// going to the background and back, the window's new size). Replayed headless from the same start,
// the game runs the very same frames and ends in
// the same state, clock included; the recording ends with that state, written down as the live game
// had it, and a dump that prints it again on replay.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/output_file.h"
#include "engine/core/platform.h"
#include "engine/scene/engine.h"

namespace app {

// The command line that replays a recording made by a run started with `arguments` (those after
// the program's name): headless, at the screen size the recording started at, without what only
// the window does, reading the recording; one line of printable text, each argument quoted.
std::string ReplayCommandLine(const std::vector<std::string>& arguments, int width, int height, const std::string& recording);

class Recorder {
 public:
  // `replay` is the command line that replays the recording from the same start (the options the
  // run was started with); it goes in the file's first line.
  Recorder(const std::string& path, engine::Engine& engine, const std::string& replay);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  // False once the file cannot be made or written; error() says why, naming the file.
  bool ok() const { return out_.ok(); }
  const std::string& error() const { return out_.error(); }
  // Where the session ends, before the game shuts down: the last frames, the state the game is in,
  // and the dump that the replay prints it with.
  void End();
  // The recording put in place as a whole; false with error() set.
  bool Finish() { return out_.Commit(); }

  // How many frame lengths one step line holds.
  static constexpr size_t kStepsPerLine = 16;

 private:
  void OnEvent(const engine::PlatformEvent& ev);
  void OnFrameEnd();
  void WriteSteps();
  engine::Engine& engine_;
  OutputFile out_;
  std::function<void(engine::Engine::FramePhase)> previousHook_;
  std::vector<std::string> inputs_;  // this frame's, written before its step
  std::vector<float> steps_;         // frames run since the last input, not yet written
  uint64_t frame_ = 0;
  int width_ = 0, height_ = 0;  // the screen the replay has
  bool ended_ = false;
};

}  // namespace app
