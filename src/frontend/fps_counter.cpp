// The frame-rate readout.
#include "frontend/fps_counter.h"

#include <iomanip>
#include <locale>
#include <sstream>

#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace game {

std::string FPS_Counter::RateText(float fps) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(2) << fps << " FPS";
  return out.str();
}

// Each bound belongs to the band above it: 14.9 is red, 15 is yellow and 25 is green. The
// unrounded rate is judged, so 24.996 reads "25.00 FPS" and is still yellow.
engine::Color FPS_Counter::RateColor(float fps) {
  if (fps < kSlowBelow) return kSlowColor;
  if (fps < kSmoothFrom) return kPassableColor;
  return kSmoothColor;
}

void FPS_Counter::Start() {
  timeleft = updateInterval;
  FPS_Text = gameObject().GetComponent<engine::Text>();
  if (!FPS_Text) engine::Log::Warning("FPS_Counter on " + gameObject().name + " has no text to show the rate on");
}

void FPS_Counter::Update() {
  const float dt = engine().time.deltaTime;
  timeleft -= dt;
  // A frame that took no time has no rate; it stays out of the mean.
  if (dt > 0) {
    // At timeScale 1, a frame of 0.02 s adds 50 to the sum.
    accum += engine().time.timeScale / dt;
    ++frames;
  }
  if (timeleft > 0) return;
  if (frames > 0) {
    float fps = accum / static_cast<float>(frames);
    if (FPS_Text) {
      FPS_Text->text = RateText(fps);
      FPS_Text->color = RateColor(fps);
    }
  }
  // Reached even when no frame counted, in which case the text keeps its last rate. Any overshoot
  // past the interval is dropped, not carried over.
  accum = 0;
  frames = 0;
  timeleft = updateInterval;
}

}  // namespace game
