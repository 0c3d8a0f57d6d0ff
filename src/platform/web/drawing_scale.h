// How many device pixels each CSS pixel of the page's canvas gets: the device's own ratio while
// the frames keep up with the display, stepping down by a half, to no fewer than two, while they
// do not. A phone at three device pixels per CSS pixel draws 2.25 times the pixels of one at two,
// which software WebGL (and many a phone's GPU) cannot fill sixty times a second; at two the
// picture is still sharper than the eye tells apart at arm's length. Only frames drawn one after
// another (an animation, a drag) are timed: a still screen draws nothing to judge by.
#pragma once
#include <algorithm>
#include <vector>

namespace engine::web {

class DrawingScale {
 public:
  static constexpr double kFloor = 2;
  static constexpr double kStep = 0.5;
  // Frames drawn back to back, judged together: their median interval must be within kSlowMs.
  static constexpr size_t kSample = 30;
  static constexpr double kSlowMs = 1000.0 / 50;  // a display at 60 Hz that misses a frame in six
  // A longer interval is a pause (a hidden tab, a long load), not a frame's drawing.
  static constexpr double kPauseMs = 250;

  explicit DrawingScale(double deviceRatio) : device_(std::max(1.0, deviceRatio)), ratio_(device_) {}
  double device() const { return device_; }
  double ratio() const { return ratio_; }

  // A frame ended at `nowMs`, drawn or not. True when the ratio stepped down (the canvas must be
  // sized again; the frames after are judged at the new ratio).
  bool FrameEnded(double nowMs, bool drawn) {
    const bool timed = drawn && lastDrawn_ && nowMs - lastMs_ < kPauseMs;
    if (timed) intervals_.push_back(nowMs - lastMs_);
    lastMs_ = nowMs;
    lastDrawn_ = drawn;
    if (intervals_.size() < kSample) return false;
    std::nth_element(intervals_.begin(), intervals_.begin() + kSample / 2, intervals_.end());
    const double median = intervals_[kSample / 2];
    intervals_.clear();
    if (median <= kSlowMs || ratio_ <= kFloor) return false;
    ratio_ = std::max(kFloor, ratio_ - kStep);
    lastDrawn_ = false;  // the resize's frame is not one of the new ratio's
    return true;
  }

 private:
  double device_;
  double ratio_;
  double lastMs_ = 0;
  bool lastDrawn_ = false;
  std::vector<double> intervals_;
};

}  // namespace engine::web
