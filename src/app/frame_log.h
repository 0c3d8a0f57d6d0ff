// The frame-time log (--frame-log FILE): one line a frame with the milliseconds spent on the
// game's update, on drawing and on presenting, whether it was presented (a frame that changes
// nothing is not) and the game time at its end, for the frame-time benchmark to read.
#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "app/output_file.h"

#include "engine/scene/engine.h"

namespace app {

class FrameLog {
 public:
  // `presentSeconds` gives the seconds the platform spent handing the last frame to the screen
  // (none on the headless backend).
  using PresentSeconds = std::function<double()>;
  FrameLog(const std::string& path, engine::Engine& engine, PresentSeconds presentSeconds);
  ~FrameLog();
  // False once the file cannot be made or written; error() says why, naming the file.
  bool ok() const { return out_.ok(); }
  const std::string& error() const { return out_.error(); }
  // The log put in place as a whole; false with error() set.
  bool Finish() { return out_.Commit(); }

 private:
  using Clock = std::chrono::steady_clock;
  void OnPhase(engine::Engine::FramePhase phase);

  OutputFile out_;
  engine::Engine& engine_;
  PresentSeconds presentSeconds_;
  Clock::time_point begin_, drawBegin_;
  double drawPhase_ = 0;
  bool drew_ = false;
  bool held_ = false;
  uint64_t frame_ = 0;
};

}  // namespace app
