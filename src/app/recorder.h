// Writes what a player does in the window as an input script, so that any session can be replayed
// headless: press, move and release at window pixels, with the waits between them.
#pragma once
#include <fstream>
#include <string>

#include "engine/core/platform.h"

namespace app {

class Recorder {
 public:
  Recorder(const std::string& path, int screenHeight);
  bool ok() const { return static_cast<bool>(out_); }
  void OnEvent(const engine::PlatformEvent& ev, double gameTime, int screenHeight);

 private:
  void WaitUntil(double t);
  std::ofstream out_;
  double last_ = 0;
  bool down_ = false;
};

}  // namespace app
