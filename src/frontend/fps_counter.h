// A frame-rate readout for developers: the mean per-frame rate of each interval on a UI text,
// red when the game stutters, yellow when it is passable, green when it runs smoothly.
#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/ui.h"

namespace game {

class FPS_Counter : public engine::Component {
 public:
  std::string_view TypeName() const override { return "FPS_Counter"; }

  static constexpr float kSlowBelow = 15;    // frames per second
  static constexpr float kSmoothFrom = 25;
  static constexpr engine::Color kSlowColor{1, 0, 0, 1};
  static constexpr engine::Color kPassableColor{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
  static constexpr engine::Color kSmoothColor{0, 1, 0, 1};

  float updateInterval = 0.5f;
  float accum = 0;
  int frames = 0;
  float timeleft = 0;
  engine::Ref<engine::Text> FPS_Text;

  // "60.00 FPS": two decimals whatever the device's number format.
  static std::string RateText(float fps);
  static engine::Color RateColor(float fps);

  void Start() override;
  void Update() override;
  // It counts frames: while it is shown, every one.
  double NextActiveTime(double now) const override { return now; }
};

}  // namespace game
