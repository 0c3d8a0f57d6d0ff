// The host app of a desktop player (--host desktop): no ads, and every hint or time video counts
// as watched, answered on the next frame. "exit" does nothing: a desktop player leaves by closing
// the window.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ports/host_activity.h"

namespace engine {

// Answers held back to the frame after the one they were given in, as a phone's host answers
// after its own work; safe to fill from any thread.
class NextFrameAnswers {
 public:
  void Push(std::string entryPoint);
  // Delivers, in order, the answers given before this frame.
  void Drain(const std::function<void(const std::string&)>& deliver);
  size_t pending() const;

 private:
  struct Answer {
    std::string entryPoint;
    uint64_t frame;
  };
  mutable std::mutex mutex_;
  std::vector<Answer> answers_;
};

class DesktopHost : public HostActivity {
 public:
  bool Call(const std::string& method, std::string* error) override;
  void DrainAnswers(const std::function<void(const std::string& entryPoint)>& deliver) override { answers_.Drain(deliver); }
  bool AnswersWaiting() const override { return answers_.pending() > 0; }
  size_t pendingAnswers() const { return answers_.pending(); }

 private:
  NextFrameAnswers answers_;
};

}  // namespace engine
