// The test ad the simulated networks and host show: a full-screen, clearly labelled overlay with a
// countdown ("TEST AD · closes in 3", "TEST VIDEO · reward in 5") and a Close or Skip button, on
// top of everything and blocking every touch until it ends. It always ends.
#pragma once
#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/ui/ui.h"
#include "engine/ports/ad_presenter.h"

namespace engine {
class Engine;
}

namespace scenes {

class AdOverlay : public engine::Component {
 public:
  std::string_view TypeName() const override { return "AdOverlay"; }
  static constexpr const char* kObjectName = "AdOverlay";
  static constexpr const char* kSortingLayer = "BLOCK";
  static constexpr int kSortingOrder = 30000;  // above every canvas of the game's layouts

  // Builds the overlay as a root kept across scene loads, so that no scene change strands it.
  static AdOverlay& Show(engine::Engine& engine, const engine::AdShowPlan& plan, std::function<void(engine::AdShowEnd)> done);

  void Update() override;
  // The countdown is read every frame while the ad shows.
  double NextActiveTime(double now) const override { return now; }
  void OnDestroy() override;
  // The buttons: Skip ends a video without its reward, Close ends an interstitial.
  void Skip();
  void Close();

  float Remaining() const;
  const std::string& Label() const;
  engine::Button* ActionButton() const { return button_.get(); }
  bool Ended() const { return ended_; }

 private:
  void End(engine::AdShowEnd end);
  void RefreshLabel();

  engine::AdShowPlan plan_;
  std::function<void(engine::AdShowEnd)> done_;
  double startTime_ = 0;
  bool ended_ = false;
  engine::Ref<engine::Text> label_;
  engine::Ref<engine::Button> button_;
};

// The presenter the simulated networks and host use: the overlay on the running engine.
engine::AdPresenter AdOverlayPresenter();

}  // namespace scenes
