// A host app that shows ads the way a phone's would (--host simulated-ads): "ShowAD" shows a test
// interstitial, "GetTips" and "AddTimes" a test video, through the same overlay as the simulated
// networks; a video watched to its end is answered with the reward entry point on the next frame.
#pragma once
#include <memory>
#include <string>

#include "engine/ports/ad_presenter.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/host/desktop_host.h"
#include "engine/ports/host_activity.h"

namespace engine {

class SimulatedAdsHost : public HostActivity {
 public:
  SimulatedAdsHost(AdSimulation simulation, AdPresenter presenter);

  bool Call(const std::string& method, std::string* error) override;
  void DrainAnswers(const std::function<void(const std::string& entryPoint)>& deliver) override;

  // Read afresh for each ad, so it may be changed between them.
  AdSimulation& simulation() { return sim_; }
  bool Showing() const { return state_->showing; }
  size_t pendingAnswers() const { return state_->answers.pending(); }
  bool AnswersWaiting() const override { return state_->answers.pending() > 0; }

 private:
  // Outlives the host for the overlay's sake: an ad that ends after the host is gone finds it here.
  struct State {
    NextFrameAnswers answers;
    bool showing = false;
  };
  void ShowInterstitial();
  void ShowVideo(const char* entryPoint);
  bool Busy(const char* what) const;

  AdSimulation sim_;
  AdPresenter presenter_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
