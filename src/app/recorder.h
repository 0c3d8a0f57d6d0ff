// Writes what a player does in the window as an input script, so that any session can be replayed
// headless: press, move and release at window pixels, with the waits between them.
#pragma once
#include <string>

#include "app/output_file.h"
#include "engine/core/platform.h"

namespace app {

class Recorder {
 public:
  explicit Recorder(const std::string& path);
  // False once the file cannot be made or written; error() says why, naming the file.
  bool ok() const { return out_.ok(); }
  const std::string& error() const { return out_.error(); }
  void OnEvent(const engine::PlatformEvent& ev, double gameTime, int screenHeight);
  // The recording put in place as a whole; false with error() set.
  bool Finish() { return out_.Commit(); }

 private:
  void WaitUntil(double t);
  OutputFile out_;
  double last_ = 0;
  bool down_ = false;
};

}  // namespace app
