// Writing the frame-time log.
#include "app/frame_log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace app {

FrameLog::FrameLog(const std::string& path, engine::Engine& engine, PresentSeconds presentSeconds)
    : out_(path, "the frame log"), engine_(engine), presentSeconds_(std::move(presentSeconds)) {
  if (out_.Open()) out_.Write("# frame update_ms draw_ms present_ms total_ms end_ms scene waiting presented game_s\n");
  engine_.framePhaseHook = [this](engine::Engine::FramePhase p) { OnPhase(p); };
}

FrameLog::~FrameLog() { engine_.framePhaseHook = nullptr; }

void FrameLog::OnPhase(engine::Engine::FramePhase phase) {
  using P = engine::Engine::FramePhase;
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  switch (phase) {
    case P::Begin:
      begin_ = Clock::now();
      drew_ = false;
      held_ = engine_.WaitingForArt();
      break;
    case P::DrawBegin: drawBegin_ = Clock::now(); break;
    case P::DrawEnd:
      drawPhase_ = seconds(Clock::now() - drawBegin_);
      drew_ = true;
      break;
    case P::End: {
      double total = seconds(Clock::now() - begin_);
      double draw = drew_ ? drawPhase_ : 0, present = 0;
      if (drew_ && presentSeconds_ && engine_.Presented()) {
        // The draw phase holds building the draw list, the platform's drawing and its present.
        present = presentSeconds_();
        draw = std::max(0.0, drawPhase_ - present);
      }
      double update = std::max(0.0, total - draw - present);
      // The end on the system's monotonic clock, which another process can read too (the start-up
      // benchmark takes the first frame's end from it).
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      double endMs = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
      char line[200];
      std::snprintf(line, sizeof line, "%llu %.3f %.3f %.3f %.3f %.3f ", static_cast<unsigned long long>(++frame_), update * 1e3, draw * 1e3,
                    present * 1e3, total * 1e3, endMs);
      char tail[64];
      std::snprintf(tail, sizeof tail, " %d %.4f\n", engine_.Presented() ? 1 : 0, engine_.time.time);
      out_.Write(std::string(line) + engine_.ActiveSceneName() + ' ' + (held_ || engine_.WaitingForArt() ? '1' : '0') + tail);
      break;
    }
  }
}

}  // namespace app
